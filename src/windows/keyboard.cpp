// Standard input on Windows: a console window, or whatever it has been
// redirected to.
#include "../platform.h"
#include "pc_keys.h"
#include "text_end.h"

#include <cstring>

#include <windows.h>

namespace {

HANDLE input_handle()
{
    return GetStdHandle(STD_INPUT_HANDLE);
}

// ---- Keys from the console ------------------------------------------------

// The key of one key-down event, or -1 for one that gives none (Shift alone).
// A key that types no character, and a key held with Alt, is 0 and then the
// PC's code for it, from the key's scan code (pc_keys.h).
int key_of(const KEY_EVENT_RECORD &key, int *second)
{
    auto c = static_cast<unsigned char>(key.uChar.AsciiChar);
    DWORD state = key.dwControlKeyState;
    bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
    bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    bool shift = (state & SHIFT_PRESSED) != 0;
    WORD vk = key.wVirtualKeyCode;
    switch (vk) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN: return -1;
    default: break;
    }
    if (vk == VK_ESCAPE && c == 0 && !alt)
        return 27;  // Wine at a Unix terminal gives Escape no character
    if (vk == VK_SPACE && ctrl && !alt) {
        *second = pc::CONTROL_SPACE;  // as a terminal's zero byte
        return 0;
    }
    // A character is itself, but with Alt. AltGr comes as Right Alt and Left
    // Ctrl, and types characters: those stay. Shift-Tab types none on a PC.
    if (c != 0 && (!alt || ctrl) && !(vk == VK_TAB && shift))
        return c;
    int scan = vk == VK_F11 ? pc::F11 : vk == VK_F12 ? pc::F12 : key.wVirtualScanCode;
    if (scan == 0)
        return c != 0 ? c : -1;
    *second = pc::second_code(scan, alt);
    return 0;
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

// The key mode's state; the handler below runs on a thread of its own, so
// both it and the key mode's steps take the lock to look at it or change it.
SRWLOCK key_mode_lock = SRWLOCK_INIT;
bool in_key_mode;
DWORD saved_mode;  // the console's input mode to put back after a key

// While the handler is in place, a ^C that still comes as a signal in key
// mode goes back into the input as the key it is. On a console it does not
// come so (processed input is off then); under Wine at a Unix terminal, which
// keeps ^C a signal, it does. One that comes once the key has been read is
// dropped: put in then, it would be the next key, or part of the next line.
// Every other event ends the process (Control-Break, the console closed, the
// user logging off): in key mode the console's mode is put back first, and
// the event goes on to the next handler, Windows' own in the end, which ends
// the process as it would have.
BOOL WINAPI key_mode_event(DWORD event)
{
    AcquireSRWLockExclusive(&key_mode_lock);
    if (in_key_mode && event == CTRL_C_EVENT)
        inject_ctrl_c();
    else if (in_key_mode)
        SetConsoleMode(input_handle(), saved_mode);  // fails only when the console has gone
    ReleaseSRWLockExclusive(&key_mode_lock);
    return event == CTRL_C_EVENT;
}

}  // namespace

// Whether standard input is a console; the console API says so for its handle
// (the C library's _getch would read the console even when input is redirected).
bool input_is_keyboard()
{
    static int console = -1;  // -1 until asked
    DWORD mode;
    if (console < 0)
        console = GetConsoleMode(input_handle(), &mode) ? 1 : 0;
    return console == 1;
}

// Key mode at the console: no echo, no Enter, and ^C a key like any other
// (processed input, which would make it a signal, is off while we wait). The
// handler is in place before the mode changes, and until it is back, so that
// no event ends the process with the console left in key mode.
bool key_mode_enter()
{
    if (!SetConsoleCtrlHandler(key_mode_event, TRUE))
        return false;
    HANDLE in = input_handle();
    AcquireSRWLockExclusive(&key_mode_lock);
    in_key_mode =
        GetConsoleMode(in, &saved_mode)
        && SetConsoleMode(
            in, saved_mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT));
    const bool entered = in_key_mode;
    ReleaseSRWLockExclusive(&key_mode_lock);
    if (!entered)
        SetConsoleCtrlHandler(key_mode_event, FALSE);  // as it was: nothing to put back
    return entered;
}

void key_mode_leave()
{
    AcquireSRWLockExclusive(&key_mode_lock);
    in_key_mode = false;
    SetConsoleMode(input_handle(), saved_mode);  // fails only when the console has gone
    ReleaseSRWLockExclusive(&key_mode_lock);
    SetConsoleCtrlHandler(key_mode_event, FALSE);
}

int key_read(int *second)
{
    int key = -1;
    while (key < 0) {
        INPUT_RECORD record;
        DWORD got;
        if (!ReadConsoleInputA(input_handle(), &record, 1, &got) || got != 1)
            return KEY_END;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            key = key_of(record.Event.KeyEvent, second);
    }
    return key;
}

namespace {

bool line_goes_on;  // the last read at the console filled the buffer before its line's end

}  // namespace

// A read in line mode returns once Enter is among the keys typed: only then
// is a line waiting; and the rest of a line longer than the last read waits
// in the console's line.
bool input_waiting()
{
    if (line_goes_on)
        return true;
    INPUT_RECORD records[128];
    DWORD got;
    if (!PeekConsoleInputA(input_handle(), records, 128, &got))
        return false;
    for (DWORD k = 0; k < got; ++k) {
        const INPUT_RECORD &r = records[k];
        if (r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown
            && r.Event.KeyEvent.uChar.AsciiChar == '\r')
            return true;
    }
    return false;
}

namespace {

// One ReadFile of standard input; 0 at its end or on an error. From a
// console, a line as typed; a ^Z at its start reads as the end.
std::size_t read_input(char *buf, std::size_t size)
{
    DWORD got;
    return ReadFile(input_handle(), buf, static_cast<DWORD>(size), &got, nullptr) ? got : 0;
}

const char BOM[] = "\xEF\xBB\xBF";  // UTF-8's byte-order mark, as Notepad heads a file with it
constexpr std::size_t BOM_SIZE = sizeof BOM - 1;

// The first read of redirected input, without a byte-order mark heading it:
// from a file, and from a pipe too (cmd's `type` and PowerShell hand a file's
// mark on), where the mark may come in pieces and is put together first.
std::size_t read_head(char *buf, std::size_t size)
{
    std::size_t got = read_input(buf, size);
    while (got > 0 && got < BOM_SIZE && std::memcmp(buf, BOM, got) == 0) {
        std::size_t more = read_input(buf + got, size - got);
        if (more == 0)
            return got;  // input ends inside the mark: those bytes are input
        got += more;
    }
    if (got < BOM_SIZE || std::memcmp(buf, BOM, BOM_SIZE) != 0)
        return got;
    got -= BOM_SIZE;
    std::memmove(buf, buf + BOM_SIZE, got);
    return got > 0 ? got : read_input(buf, size);  // 0 would say that input has ended
}

}  // namespace

namespace {

// One read at the console; notes whether its line goes on past it.
std::size_t read_console(char *buf, std::size_t size)
{
    std::size_t got = read_input(buf, size);
    line_goes_on = got == size && buf[got - 1] != '\n';
    return got;
}

}  // namespace

// At the console a line that begins with ^Z ends input, as on DOS: Windows'
// read gives no bytes for it, Wine's hands it on (1A CR LF); its rest goes
// with it. A ^Z further on, or a key in key mode, is a byte like any other.
// Redirected input is read as Windows tools read a text file: a byte-order
// mark at its head is no part of it, and a ^Z ends it (text_end.h).
std::size_t input_read(char *buf, std::size_t size)
{
    if (input_is_keyboard()) {
        const bool line_start = !line_goes_on && !in_key_mode;
        std::size_t got = read_console(buf, size);
        if (!line_start || got == 0 || buf[0] != '\x1A')
            return got;
        while (line_goes_on)
            read_console(buf, size);
        return 0;
    }
    static bool head_read, ended;
    if (ended)
        return 0;
    std::size_t got = head_read ? read_input(buf, size) : read_head(buf, size);
    head_read = true;
    return text_before_end(buf, got, &ended);
}
