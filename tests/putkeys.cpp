// PUTKEYS COMMAND STEP...: runs the command line COMMAND in this console and
// takes each STEP in turn, the Windows tests' way to type exact key events:
//
//   vk,scan,char,state  a key (numbers as C reads them: the virtual key, the
//                       scan code, the character as UTF-16, and the modifier
//                       state), put into the console's input as the keyboard
//                       puts it, a key-down and a key-up event, once the
//                       program awaits a key: the console is in key mode (no
//                       line input) and has no event left unread;
//   line:KEY            the key KEY, once line input is on and no event is
//                       left unread: typed at a line read;
//   break, close        once the program awaits a key, its control routine
//                       run for Control-Break or for its console window
//                       closed, as the console runs it: on a thread of its own
//                       that the console starts in the program;
//   when:FILE           waits until FILE exists (the test makes it when the
//                       time has come); the step after it is then taken at
//                       once, without its own wait.
//
// When the program has ended, prints "console mode kept" if the console's
// input mode is what it was before it, else both modes; ends with the
// program's status.
#include <cstdint>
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

// Polls `holds` until it does; false if the program ends first.
template <typename Holds> bool await(HANDLE program, Holds holds)
{
    while (!holds())
        if (WaitForSingleObject(program, 2) == WAIT_OBJECT_0)
            return false;
    return true;
}

// Whether the console's line input is `line`, and it has no event unread.
bool console_awaits(HANDLE in, bool line)
{
    DWORD mode, events;
    if (!GetConsoleMode(in, &mode))
        fail("GetConsoleMode");
    if (!GetNumberOfConsoleInputEvents(in, &events))
        fail("GetNumberOfConsoleInputEvents");
    return ((mode & ENABLE_LINE_INPUT) != 0) == line && events == 0;
}

// Runs the program's control routine for `event`, as the console does. The
// routine is kernelbase's, which every process maps at the same address.
void run_control_routine(HANDLE program, DWORD event)
{
    HMODULE kernelbase = GetModuleHandleW(L"kernelbase.dll");
    FARPROC routine = kernelbase ? GetProcAddress(kernelbase, "CtrlRoutine") : nullptr;
    if (!routine)
        fail("GetProcAddress(CtrlRoutine)");
    // Through a function type of no arguments, which GCC lets any cast to.
    auto start = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(routine));
    HANDLE thread = CreateRemoteThread(program, nullptr, 0, start,
                                       reinterpret_cast<void *>(static_cast<std::uintptr_t>(event)),
                                       0, nullptr);
    if (!thread)
        fail("CreateRemoteThread");
    CloseHandle(thread);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: PUTKEYS COMMAND [[line:]vk,scan,char,state | break | close "
                             "| when:FILE]...\n");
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
    bool at_once = false;  // after a when: step
    for (int k = 2; k < argc; ++k) {
        const char *step = argv[k];
        if (std::strncmp(step, "when:", 5) == 0) {
            const char *file = step + 5;
            if (!await(program.hProcess,
                       [file] { return GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES; }))
                break;
            at_once = true;
            continue;
        }
        const bool line = std::strncmp(step, "line:", 5) == 0;
        const DWORD event = std::strcmp(step, "break") == 0   ? CTRL_BREAK_EVENT
                            : std::strcmp(step, "close") == 0 ? CTRL_CLOSE_EVENT
                                                              : ~DWORD{0};
        INPUT_RECORD record[2];
        if (event == ~DWORD{0} && !parse_key(line ? step + 5 : step, record)) {
            std::fprintf(stderr, "PUTKEYS: not a step: %s\n", step);
            TerminateProcess(program.hProcess, 125);
            return 125;
        }
        if (!at_once && !await(program.hProcess, [in, line] { return console_awaits(in, line); }))
            break;
        at_once = false;
        DWORD put;
        if (event != ~DWORD{0})
            run_control_routine(program.hProcess, event);
        else if (!WriteConsoleInputW(in, record, 2, &put) || put != 2)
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
