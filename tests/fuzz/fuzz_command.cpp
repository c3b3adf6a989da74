// The command interpreter, from arbitrary command lines in buffers of any
// size: a copy is made only of a line that reads exactly "COPY <file>  <dir>"
// and ends within its buffer, and what the result line shows of the line
// holds no control character.
#include <string>

#include "console.h"
#include "fuzz_console.h"

namespace {

// `shown` read back: the C escapes and \ooo octal, every other byte as it is.
std::string unescape(const std::string &shown)
{
    std::string out;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        if (shown[k] != '\\' || k + 1 == shown.size()) {
            out += shown[k];
            continue;
        }
        const std::string letters = "abtnvfr";
        char c = shown[++k];
        if (letters.find(c) != std::string::npos) {
            out += static_cast<char>(7 + letters.find(c));
        } else if (c >= '0' && c <= '3' && k + 2 < shown.size()) {
            out +=
                static_cast<char>((c - '0') * 64 + (shown[k + 1] - '0') * 8 + shown[k + 2] - '0');
            k += 2;
        } else {
            out += '\\';
            out += c;
        }
    }
    return out;
}

// The line as shown, after `head` and before the closing line end, is
// `text`: no control character in it, and read back it gives `text` (exactly
// so only without backslashes, which are shown as they are).
void check_shown(const std::string &head, const std::string &text)
{
    const std::string &out = fuzz::output;
    if (out.compare(0, head.size(), head) != 0 || out.empty() || out.back() != '\n')
        __builtin_trap();
    const std::string shown = out.substr(head.size(), out.size() - head.size() - 1);
    for (char c : shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            __builtin_trap();
    if (text.find('\\') == std::string::npos && unescape(shown) != text)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const std::string buffer(text, size);
    const std::size_t zero = buffer.find('\0');
    const bool ended = zero != std::string::npos;
    const std::string command = buffer.substr(0, zero);

    // "COPY <file>  <dir>": the file name is not empty, holds no blank and
    // has less than 256 bytes.
    const std::string prefix = "COPY ";
    const std::size_t blank = command.find(' ', prefix.size());
    const bool copy = command.compare(0, prefix.size(), prefix) == 0 && blank != std::string::npos
                      && blank > prefix.size() && blank - prefix.size() < 256
                      && command.compare(blank, 2, "  ") == 0;
    const std::string file = copy ? command.substr(prefix.size(), blank - prefix.size()) : "";
    const std::string dir = copy ? command.substr(blank + 2) : "";

    fuzz::start(nullptr, 0);
    fuzz::copy_succeeds = size % 2 == 0;
    bool ok = console_run(text, size);
    if (ended && command == "cls") {
        if (!ok || fuzz::clears != 1 || !fuzz::copies.empty() || !fuzz::output.empty())
            __builtin_trap();
        return 0;
    }
    if (fuzz::clears != 0)
        __builtin_trap();
    if (copy && !ended) {
        if (ok || !fuzz::copies.empty()
            || fuzz::output != "Cannot copy " + file + ": the directory name is too long\n")
            __builtin_trap();
    } else if (copy && command.size() > 256 && fuzz::copies.empty()) {
        // Longer than any line the installer gives: the interpreter may find
        // the path it makes too long.
        if (ok)
            __builtin_trap();
        check_shown("Cannot copy " + file + " to ",
                    (dir.empty() ? "." : dir) + ": the directory name is too long");
    } else if (copy) {
        const std::string place = dir.empty() ? "." : dir;
        if (fuzz::copies.size() != 1 || fuzz::copies[0].file != file || fuzz::copies[0].dir != place
            || ok != fuzz::copy_succeeds)
            __builtin_trap();
        if (ok)
            check_shown("1 file copied to ", place);
        else
            check_shown("Cannot copy " + file + " to ", place + ": failed");
    } else {
        if (ok || !fuzz::copies.empty())
            __builtin_trap();
        check_shown("Bad command: ", command);
    }
    return 0;
}
