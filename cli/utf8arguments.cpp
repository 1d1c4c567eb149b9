/*
 * Hands over the command line as UTF-8 and readies the console for it. Windows has its own
 * versions of both functions; elsewhere argv is copied unchanged and the console is left alone.
 */
#include "cli/utf8arguments.h"

#ifdef _WIN32
#include <cstdlib>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

namespace tallyvane {

#ifdef _WIN32

namespace {

std::string ToUtf8(const wchar_t* text) {
    // The size includes the terminating zero: "ab" gives 3, an empty text 1 and a failure 0.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    // Drops the terminating zero, which the conversion wrote as well.
    utf8.pop_back();
    return utf8;
}

UINT g_consoleCodePage = 0;

void RestoreConsole() {
    SetConsoleOutputCP(g_consoleCodePage);
}

} // namespace

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return {argv, argv + argc};
    }
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        arguments.push_back(ToUtf8(wide[i]));
    }
    LocalFree(wide);
    return arguments;
}

void UseUtf8Console() {
    g_consoleCodePage = GetConsoleOutputCP();
    // 0 means that no code page could be read; the exit handler is registered only after an actual
    // change.
    if (g_consoleCodePage != 0 && g_consoleCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(RestoreConsole);
    }
}

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
    return {argv, argv + argc};
}

void UseUtf8Console() {}

#endif

} // namespace tallyvane
