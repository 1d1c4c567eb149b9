#pragma once

#include <string>
#include <vector>

namespace tallyvane {

// The command line as UTF-8, program name first. On Windows argv is in the
// ANSI code page, which cannot hold every name a user types ("Sörcerer"
// would arrive as "S?rcerer"), so the arguments come from the UTF-16
// command line instead.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Makes a console show what the program writes, UTF-8, as such; on Windows
// the console's own code page is put back at exit. Pipes and files get the
// bytes unchanged on every system.
void UseUtf8Console();

} // namespace tallyvane
