// The command interpreter, from arbitrary command lines in buffers of any
// size: a copy is made only of a line that reads exactly "COPY <file>  <dir>"
// and ends within its buffer, and what the result line shows of the line
// holds no control character; built once for each platform's quotes and C1
// controls (paths.h).
#include <string>

#include "console.h"
#include "fuzz_console.h"
#include "paths.h"

const char program_name[] = "fuzz_command";  // the installer's, as the console writes it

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

// Whether `s` holds a C1 control as a terminal reads it: a byte from 128 to
// 159 that no UTF-8 character takes, or a character U+0080 to U+009F. Each
// character is decoded to its code point, refusing overlong forms, surrogates
// and anything past U+10FFFF.
bool holds_c1(const std::string &s)
{
    for (std::size_t k = 0; k < s.size();) {
        const auto c = static_cast<unsigned char>(s[k]);
        const std::size_t n = c >= 0xF8 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        unsigned long point = n == 1 ? c : c & (0x7F >> n);
        std::size_t got = 1;
        for (; got < n && k + got < s.size(); ++got) {
            const auto next = static_cast<unsigned char>(s[k + got]);
            if ((next & 0xC0) != 0x80)
                break;
            point = point << 6 | (next & 0x3F);
        }
        const unsigned long least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
        const bool character = n > 1 && got == n && point >= least && point <= 0x10FFFF
                               && (point < 0xD800 || point > 0xDFFF);
        if (character ? point <= 0x9F : c >= 0x80 && c <= 0x9F)
            return true;
        k += character ? n : 1;
    }
    return false;
}

// The bytes from 128 up in `s`.
std::size_t high_bytes(const std::string &s)
{
    std::size_t n = 0;
    for (char c : s)
        n += static_cast<unsigned char>(c) >= 0x80;
    return n;
}

// The line as shown, after `head` and before the closing line end, is
// `text`: no control character in it (no C1 control either where they are
// controls, and where they are letters of the code page, every byte from 128
// up as it is), and read back it gives `text` (exactly so only without
// backslashes, which are shown as they are).
bool shows(const std::string &head, const std::string &text)
{
    const std::string &out = fuzz::output;
    if (out.compare(0, head.size(), head) != 0 || out.empty() || out.back() != '\n')
        return false;
    const std::string shown = out.substr(head.size(), out.size() - head.size() - 1);
    for (char c : shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return false;
    if (C1_CONTROLS ? holds_c1(shown) : high_bytes(shown) != high_bytes(text))
        return false;
    return text.find('\\') != std::string::npos || unescape(shown) == text;
}

void check_shown(const std::string &head, const std::string &text)
{
    if (!shows(head, text))
        __builtin_trap();
}

// The directory that `dir` names: where quotes group in PATH, without them.
std::string unquoted(const std::string &dir)
{
    std::string name;
    for (char c : dir)
        if (!PATH_QUOTES || c != '"')
            name += c;
    return name;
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
    const std::string place = unquoted(dir).empty() ? "." : unquoted(dir);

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
        // the path it makes too long, and show the entry as given or the
        // directory it names.
        const std::string why = ": the directory name is too long";
        const std::string head = "Cannot copy " + file + " to ";
        if (ok || !(shows(head, dir + why) || shows(head, place + why)))
            __builtin_trap();
    } else if (copy) {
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
