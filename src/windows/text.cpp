// Text on Windows: PATH as UTF-8 for the programs, and names shown at a
// console as the console takes them, in UTF-16. Only the installer needs
// these, so they stay out of KALVONT.EXE.
#include "text.h"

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

const char *environment_value(const char *name)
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

// At a console in UTF-16, whatever its code page; redirected, none: the
// UTF-8 bytes go as they are.
std::size_t print_utf8(const char *text, std::size_t size)
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    std::size_t done = 0;
    if (!output_is_console(out))
        return 0;
    while (done < size) {
        constexpr std::size_t most = 1024;  // bytes at a time: as many UTF-16 units at most
        std::size_t chunk = size - done < most ? size - done : most;
        while (done + chunk < size
               && (static_cast<unsigned char>(text[done + chunk]) & 0xc0) == 0x80)
            --chunk;  // not inside a character
        wchar_t wide[most];
        int n = MultiByteToWideChar(CP_UTF8, 0, text + done, static_cast<int>(chunk), wide, most);
        DWORD put;
        if (n <= 0 || !WriteConsoleW(out, wide, static_cast<DWORD>(n), &put, nullptr))
            break;  // the rest goes to standard output, whose next flush reports its fault
        done += chunk;
    }
    return done;
}
