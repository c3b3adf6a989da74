// PUTKEYS COMMAND KEY...: runs the command line COMMAND in this console and puts each KEY into
// the console's input as the keyboard would, a key-down and a key-up event,
// once the program awaits a key: the console is in key mode (no line input) and
// has no event left unread. A KEY is "vk,scan,char,state" (numbers as C reads
// them: the virtual key, the scan code, the character as UTF-16, and the
// modifier state). When the program has ended, prints "console mode kept" if
// the console's input mode is what it was before it, else both modes; ends
// with the program's status. The Windows tests' way to type exact key events.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <windows.h>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "PUTKEYS: %s failed: error %lu\n", what, GetLastError());
    std::exit(125);
}

bool parse_key(const char *text, INPUT_RECORD record[2])
{
    unsigned long field[4];
    char *end = nullptr;
    for (int k = 0; k < 4; ++k) {
        field[k] = std::strtoul(text, &end, 0);
        if (end == text || *end != (k < 3 ? ',' : '\0'))
            return false;
        text = end + 1;
    }
    for (int k = 0; k < 2; ++k) {
        record[k] = INPUT_RECORD{};
        record[k].EventType = KEY_EVENT;
        KEY_EVENT_RECORD &key = record[k].Event.KeyEvent;
        key.bKeyDown = k == 0;
        key.wRepeatCount = 1;
        key.wVirtualKeyCode = static_cast<WORD>(field[0]);
        key.wVirtualScanCode = static_cast<WORD>(field[1]);
        key.uChar.UnicodeChar = static_cast<WCHAR>(field[2]);
        key.dwControlKeyState = field[3];
    }
    return true;
}

// Waits until the program awaits a key; false if it ends first.
bool await_reader(HANDLE in, HANDLE program)
{
    for (;;) {
        DWORD mode, events;
        if (!GetConsoleMode(in, &mode))
            fail("GetConsoleMode");
        if (!GetNumberOfConsoleInputEvents(in, &events))
            fail("GetNumberOfConsoleInputEvents");
        if (!(mode & ENABLE_LINE_INPUT) && events == 0)
            return true;
        if (WaitForSingleObject(program, 2) == WAIT_OBJECT_0)
            return false;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: PUTKEYS COMMAND [vk,scan,char,state]...\n");
        return 125;
    }
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD before;
    if (!GetConsoleMode(in, &before))
        fail("GetConsoleMode (is standard input a console?)");
    std::string command = argv[1];
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION program{};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &program))
        fail("CreateProcess");
    for (int k = 2; k < argc; ++k) {
        INPUT_RECORD record[2];
        if (!parse_key(argv[k], record)) {
            std::fprintf(stderr, "PUTKEYS: not a key: %s\n", argv[k]);
            TerminateProcess(program.hProcess, 125);
            return 125;
        }
        if (!await_reader(in, program.hProcess))
            break;
        DWORD put;
        if (!WriteConsoleInputW(in, record, 2, &put) || put != 2)
            fail("WriteConsoleInput");
    }
    if (WaitForSingleObject(program.hProcess, INFINITE) != WAIT_OBJECT_0)
        fail("WaitForSingleObject");
    DWORD status, after;
    if (!GetExitCodeProcess(program.hProcess, &status))
        fail("GetExitCodeProcess");
    if (!GetConsoleMode(in, &after))
        fail("GetConsoleMode");
    if (after == before)
        std::printf("console mode kept\n");
    else
        std::printf("console mode %#lx became %#lx\n", before, after);
    return static_cast<int>(status);
}
