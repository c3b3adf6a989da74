// The command interpreter's parsing, from arbitrary command lines: a copy is
// made only of a line that reads exactly "COPY <file>  <dir>".
#include <algorithm>
#include <string>

#include "console.h"
#include "fuzz_console.h"
#include "platform.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const std::string command(text, std::find(text, text + size, '\0'));
    fuzz::start(nullptr, 0);
    fuzz::copy_succeeds = true;
    bool ok = console_run(command.c_str());
    if (command == "cls") {
        if (!ok || fuzz::clears != 1 || !fuzz::copies.empty())
            __builtin_trap();
    } else if (!fuzz::copies.empty()) {
        const fuzz::Copy &c = fuzz::copies[0];
        if (fuzz::copies.size() != 1 || !ok || c.file.empty()
            || c.file.find(' ') != std::string::npos || "COPY " + c.file + "  " + c.dir != command)
            __builtin_trap();
    } else if (ok || fuzz::output != "Bad command: " + command + "\n") {
        __builtin_trap();
    }
    return 0;
}
