// The console on Windows: a console window, or whatever standard input and
// output have been redirected to.
#include "console.h"
#include "platform.h"

#include <cerrno>
#include <cstdint>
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

std::size_t input_fill(char *buf, std::size_t size)
{
    // From a console, a line as typed; a ^Z at its start reads as the end.
    DWORD got = 0;
    if (!ended
        && (!ReadFile(input_handle(), buf, static_cast<DWORD>(size), &got, nullptr) || got == 0))
        ended = true;
    return ended ? 0 : got;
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

// ---- The copy -------------------------------------------------------------

namespace {

char temp_name[MAX_PATH];  // the new copy's name

HANDLE handle_of(File file)
{
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file));
}

File file_of(HANDLE handle)
{
    return static_cast<File>(reinterpret_cast<std::intptr_t>(handle));
}

}  // namespace

const char dir_separator = '\\';

// The Win32 error as text, without its line end.
const char *file_error_text(FileError error)
{
    static char text[256];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.'))
        --n;
    if (n == 0)
        console_format(text, sizeof text, "error %lu", error);
    else
        text[n] = '\0';
    return text;
}

bool file_missing(FileError error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

FileError source_open(const char *name, File *source, bool *regular)
{
    HANDLE from =
        CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (from == INVALID_HANDLE_VALUE)
        return GetLastError();
    *regular = GetFileType(from) == FILE_TYPE_DISK;  // not a pipe, a console or a device
    *source = file_of(from);
    return 0;
}

FileError source_read(File source, char *buf, std::size_t size, std::size_t *got)
{
    DWORD n;
    if (!ReadFile(handle_of(source), buf, static_cast<DWORD>(size), &n, nullptr))
        return GetLastError();
    *got = n;
    return 0;
}

void source_close(File source)
{
    CloseHandle(handle_of(source));  // read only: nothing is lost if this fails
}

Dir dir_state(const char *path, FileError *error)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return attributes & FILE_ATTRIBUTE_DIRECTORY ? Dir::found : Dir::not_dir;
    *error = GetLastError();
    return file_missing(*error) ? Dir::missing : Dir::failed;
}

bool same_file(const char *path, const char *, File source)
{
    HANDLE there = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    if (there == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION a, b;
    bool same = GetFileInformationByHandle(handle_of(source), &a)
                && GetFileInformationByHandle(there, &b)
                && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber
                && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    CloseHandle(there);
    return same;
}

// Under a unique name in `dir`, as a plain file: none of the source's
// attributes (read-only among them) come with it, so that a failed move can
// always delete it.
FileError copy_create(const char *dir, const char *, File, File *copy)
{
    if (!GetTempFileNameA(dir, "kal", 0, temp_name))  // creates it, empty
        return GetLastError();
    HANDLE to = CreateFileA(temp_name, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    if (to == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        DeleteFileA(temp_name);
        return error;
    }
    *copy = file_of(to);
    return 0;
}

FileError copy_write(File copy, const char *data, std::size_t size)
{
    while (size > 0) {
        DWORD put;
        if (!WriteFile(handle_of(copy), data, static_cast<DWORD>(size), &put, nullptr))
            return GetLastError();
        data += put;
        size -= put;
    }
    return 0;
}

// MOVEFILE_WRITE_THROUGH waits for the move, not for the data: that is
// flushed first.
FileError copy_place(File copy, const char *, const char *target)
{
    DWORD error = 0;
    if (!FlushFileBuffers(handle_of(copy)))
        error = GetLastError();
    if (!CloseHandle(handle_of(copy)) && !error)
        error = GetLastError();
    if (!error
        && !MoveFileExA(temp_name, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error)
        DeleteFileA(temp_name);  // a failure is already being reported; nothing more to say
    return error;
}

void copy_drop(File copy)
{
    CloseHandle(handle_of(copy));
    DeleteFileA(temp_name);  // a failure is already being reported; nothing more to say
}
