// The console on Windows: a console window, or whatever standard input and
// output have been redirected to.
#include "console.h"
#include "platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <windows.h>

namespace {

// ---- Standard input -------------------------------------------------------

bool ended;  // end of input or a read error: stays so for the run

HANDLE input_handle()
{
    return GetStdHandle(STD_INPUT_HANDLE);
}

// ---- Keys from the console ------------------------------------------------

// The key of one key-down event, or -1 for one that gives none (Shift alone).
// A key with no character is 0 and then its PC scan code, as the console's own
// keyboard reports it; F11 and F12 have codes of their own on a PC.
int key_of(const KEY_EVENT_RECORD &key, int *second)
{
    auto c = static_cast<unsigned char>(key.uChar.AsciiChar);
    DWORD state = key.dwControlKeyState;
    // Alt and a character key is 0 and the key's scan code, as on a PC, where
    // the digits, - and = (scan codes 2..13) have codes of their own, 120..131.
    // AltGr comes as Right Alt and Left Ctrl, and types characters: those stay.
    WORD scan = key.wVirtualScanCode;
    if (c != 0 && (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED))
        && !(state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) && scan != 0) {
        *second = scan >= 2 && scan <= 13 ? scan + 118 : scan;
        return 0;
    }
    if (c != 0)
        return c;
    switch (key.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN: return -1;
    case VK_ESCAPE: return 27;  // Wine at a Unix terminal gives Escape no character
    case VK_F11: *second = 133; return 0;
    case VK_F12: *second = 134; return 0;
    default:
        if (key.wVirtualScanCode == 0)
            return -1;
        *second = key.wVirtualScanCode;
        return 0;
    }
}

// Puts a ^C key into the console's input.
void inject_ctrl_c()
{
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = 'C';
    record.Event.KeyEvent.uChar.AsciiChar = 3;
    DWORD put;
    WriteConsoleInputA(input_handle(), &record, 1, &put);  // fails only when the console has gone
}

// Whether a key is awaited; the handler below runs on a thread of its own, so
// both it and the key read take the lock to look at it or change it.
SRWLOCK awaiting_lock = SRWLOCK_INIT;
bool awaiting;

void set_awaiting(bool now)
{
    AcquireSRWLockExclusive(&awaiting_lock);
    awaiting = now;
    ReleaseSRWLockExclusive(&awaiting_lock);
}

// A ^C that still comes as a signal while a key is awaited goes back into the
// input as the key it is. On a console it does not come so (processed input is
// off then); under Wine at a Unix terminal, which keeps ^C a signal, it does.
// One that comes once the key has been read is dropped: put in then, it would
// be the next key, or part of the next line.
BOOL WINAPI ctrl_c_as_key(DWORD event)
{
    if (event != CTRL_C_EVENT)
        return FALSE;
    AcquireSRWLockExclusive(&awaiting_lock);
    if (awaiting)
        inject_ctrl_c();
    ReleaseSRWLockExclusive(&awaiting_lock);
    return TRUE;
}

}  // namespace

// Whether standard input is a console; the console API says so for its handle
// (the C library's _getch would read the console even when input is redirected).
bool keyboard_is_input()
{
    static int console = -1;  // -1 until asked
    if (console < 0) {
        DWORD mode;
        console = GetConsoleMode(input_handle(), &mode) ? 1 : 0;
    }
    return console == 1;
}

// One key from the console: no echo, no Enter, and ^C a key like any other
// (processed input, which would make it a signal, is off while we wait).
int keyboard_key(int *second)
{
    HANDLE in = input_handle();
    DWORD saved;
    if (!GetConsoleMode(in, &saved))
        return KEY_END;
    if (!SetConsoleMode(in,
                        saved & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT)))
        return KEY_END;
    set_awaiting(true);
    SetConsoleCtrlHandler(ctrl_c_as_key, TRUE);
    int key = -1;
    while (key < 0) {
        INPUT_RECORD record;
        DWORD got;
        if (!ReadConsoleInputA(in, &record, 1, &got) || got != 1) {
            key = KEY_END;
            break;
        }
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            key = key_of(record.Event.KeyEvent, second);
    }
    set_awaiting(false);
    SetConsoleCtrlHandler(ctrl_c_as_key, FALSE);
    SetConsoleMode(in, saved);  // fails only when the console has gone
    return key;
}

namespace {

// The Win32 error as text, without its line end.
const char *error_text(DWORD error)
{
    static char text[256];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.'))
        --n;
    if (n == 0)
        console_format(text, sizeof text, "error %lu", static_cast<unsigned long>(error));
    else
        text[n] = '\0';
    return text;
}

// Why `file` cannot go to `target` in `dir`, or nullptr if it can.
const char *copy_refused(HANDLE from, const char *dir, const char *target)
{
    DWORD attributes = GetFileAttributesA(dir);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "no such directory";
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "not a directory";
    HANDLE there = CreateFileA(target, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    if (there == INVALID_HANDLE_VALUE)
        return nullptr;
    BY_HANDLE_FILE_INFORMATION a, b;
    bool same = GetFileInformationByHandle(from, &a) && GetFileInformationByHandle(there, &b)
                && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber
                && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    CloseHandle(there);
    return same ? "a file cannot be copied onto itself" : nullptr;
}

// Writes the copy under a temporary name in `dir`, then moves it to `target`;
// on failure removes it and returns the error.
DWORD copy_beside(const char *file, const char *dir, const char *target)
{
    char temp[MAX_PATH];
    if (!GetTempFileNameA(dir, "kal", 0, temp))  // creates it, empty
        return GetLastError();
    if (CopyFileA(file, temp, FALSE)
        && MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    DWORD error = GetLastError();
    DeleteFileA(temp);
    return error;
}

}  // namespace

std::size_t input_fill(char *buf, std::size_t size)
{
    // From a console, a line as typed; a ^Z at its start reads as the end.
    DWORD got = 0;
    if (!ended
        && (!ReadFile(input_handle(), buf, static_cast<DWORD>(size), &got, nullptr) || got == 0))
        ended = true;
    return ended ? 0 : got;
}

// The copy goes beside its final name first and is then moved into place, so
// that no half-written copy ever stands under that name and an older copy is
// replaced whole.
bool copy_into(const char *file, const char *dir)
{
    if (!*dir)
        dir = ".";
    char target[MAX_PATH];
    if (console_format(target, sizeof target, "%s\\%s", dir, file) >= int{sizeof target}) {
        console_printf("Cannot copy %s to %s: %s\n", file, dir,
                       error_text(ERROR_FILENAME_EXCED_RANGE));
        return false;
    }
    HANDLE from =
        CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (from == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            console_printf("File not found: %s\n", file);
        else
            console_printf("Cannot read %s: %s\n", file, error_text(error));
        return false;
    }
    const char *refused = copy_refused(from, dir, target);
    CloseHandle(from);
    DWORD error = refused ? 0 : copy_beside(file, dir, target);
    if (refused || error) {
        console_printf("Cannot copy %s to %s: %s\n", file, dir,
                       refused ? refused : error_text(error));
        return false;
    }
    console_printf("1 file copied to %s\n", dir);
    return true;
}

void clear_screen()
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(out, &screen))
        return;  // not a console: nothing to clear
    console_flush();
    DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y), done;
    COORD home = {0, 0};
    FillConsoleOutputCharacterA(out, ' ', cells, home, &done);
    FillConsoleOutputAttribute(out, screen.wAttributes, cells, home, &done);
    SetConsoleCursorPosition(out, home);
}

// ---- The interface --------------------------------------------------------
