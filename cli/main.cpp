#include "cli/commandline.h"
#include "cli/filestreambuffer.h"
#include "cli/utf8arguments.h"

#include <iostream>
#include <string_view>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    tallyvane::UseUtf8Console();
    const std::vector<std::string> utf8 = tallyvane::Utf8Arguments(argc, argv);
    const std::vector<std::string_view> arguments(utf8.begin() + (utf8.empty() ? 0 : 1),
                                                  utf8.end());
    // Standard input and output through buffers that keep the reason of a
    // failed read or write; nothing else in the program uses std::cin or
    // std::cout.
    static tallyvane::FileStreamBuffer input(STDIN_FILENO);
    static tallyvane::FileStreamBuffer output(STDOUT_FILENO);
    std::istream in(&input);
    std::ostream out(&output);
    return tallyvane::RunCommandLine(arguments, in, out, std::cerr);
}
