// Lists the visible top-level windows whose title starts with the one given,
// as "WIDTHxHEIGHT style STYLE exstyle EXSTYLE" lines, the foreground one
// marked "foreground": for
// scripts/windows-tests.sh, which sees Wine's desktop only as one X window.
//   topwindows TITLE
#include <cstdio>
#include <cwchar>
#include <windows.h>

namespace {

const wchar_t* g_title = L"";

BOOL CALLBACK List(HWND window, LPARAM) {
    wchar_t title[256];
    if (!IsWindowVisible(window) || GetWindowTextW(window, title, 256) == 0 ||
        std::wcsncmp(title, g_title, std::wcslen(g_title)) != 0) {
        return TRUE;
    }
    RECT client;
    GetClientRect(window, &client);
    std::printf("%ldx%ld style 0x%lx exstyle 0x%lx%s\n", client.right - client.left,
                client.bottom - client.top, GetWindowLongW(window, GWL_STYLE),
                GetWindowLongW(window, GWL_EXSTYLE),
                window == GetForegroundWindow() ? " foreground" : "");
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: topwindows TITLE\n");
        return 2;
    }
    g_title = argv[1];
    EnumWindows(List, 0);
    return 0;
}
