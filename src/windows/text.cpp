// Text on Windows: PATH as UTF-8 for the programs, names shown at a console
// as the console takes them, in UTF-16, and the console cleared. Only the
// installer needs these, so they stay out of KALVONT.EXE.
#include "text.h"

#include <cstdio>

#include <windows.h>

FileError to_wide(const char *text, wchar_t *out, int size)
{
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, out, size) > 0
               ? 0
               : GetLastError();
}

FileError to_utf8(const wchar_t *text, char *out, int size)
{
    return WideCharToMultiByte(CP_UTF8, 0, text, -1, out, size, nullptr, nullptr) > 0
               ? 0
               : GetLastError();
}

const char *console_env(const char *name)
{
    constexpr DWORD longest = 32767;  // UTF-16 units in a value, its zero included
    static wchar_t wide[longest];
    static char value[3 * longest];  // a unit is at most 3 bytes of UTF-8 (a pair is 4)
    wchar_t wide_name[64];
    if (to_wide(name, wide_name, 64) != 0)
        return nullptr;
    SetLastError(0);
    DWORD n = GetEnvironmentVariableW(wide_name, wide, longest);
    if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return nullptr;
    if (n >= longest)
        return nullptr;  // more than Windows holds: not a value it gave
    if (n == 0)
        wide[0] = L'\0';  // set, and empty
    return to_utf8(wide, value, sizeof value) == 0 ? value : nullptr;
}

namespace {

bool output_is_console(HANDLE out)
{
    DWORD mode;
    return GetConsoleMode(out, &mode) != 0;
}

}  // namespace

bool print_utf8_direct()
{
    return output_is_console(GetStdHandle(STD_OUTPUT_HANDLE));
}

// At a console in UTF-16, whatever its code page; redirected, the UTF-8 bytes
// as they are.
void print_utf8(const char *text, std::size_t size)
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output_is_console(out)) {
        while (size > 0) {
            constexpr std::size_t most = 1024;  // bytes at a time: as many UTF-16 units at most
            std::size_t chunk = size < most ? size : most;
            while (chunk < size && (static_cast<unsigned char>(text[chunk]) & 0xc0) == 0x80)
                --chunk;  // not inside a character
            wchar_t wide[most];
            int n = MultiByteToWideChar(CP_UTF8, 0, text, static_cast<int>(chunk), wide, most);
            DWORD put;
            if (n <= 0 || !WriteConsoleW(out, wide, static_cast<DWORD>(n), &put, nullptr))
                break;  // the rest goes to standard output, whose next flush reports its fault
            text += chunk;
            size -= chunk;
        }
    }
    std::fwrite(text, 1, size, stdout);
}

bool screen_clears()
{
    CONSOLE_SCREEN_BUFFER_INFO screen;
    return GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &screen) != 0;
}

void clear_screen()
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(out, &screen))
        return;  // the console has gone since screen_clears()
    DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y), done;
    COORD home = {0, 0};
    FillConsoleOutputCharacterA(out, ' ', cells, home, &done);
    FillConsoleOutputAttribute(out, screen.wAttributes, cells, home, &done);
    SetConsoleCursorPosition(out, home);
}
