// The command interpreter: exactly the two command lines the installer gives.
// No shell is involved, so nothing in a PATH entry can run as a command.
#include <cstring>

#include "console.h"
#include "format.h"
#include "output.h"
#include "paths.h"
#include "platform.h"

namespace {

// The length of the UTF-8 character that `s` (`left` bytes) begins with, 2 to
// 4, or 0 when it begins with none of several bytes (ASCII, or not UTF-8).
std::size_t utf8_length(const unsigned char *s, std::size_t left)
{
    unsigned c = s[0];
    // The second byte's range by the first; the others are 0x80..0xBF.
    unsigned low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    unsigned high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    std::size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                    : c >= 0xE0 && c <= 0xEF ? 3
                    : c >= 0xF0 && c <= 0xF4 ? 4
                                             : 0;
    if (n == 0 || left < n || s[1] < low || s[1] > high)
        return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (s[k] < 0x80 || s[k] > 0xBF)
            return 0;
    return n;
}

// Prints `c` as an octal escape, as ls -b does.
void print_octal(unsigned char c)
{
    output_printf("\\%c%c%c", '0' + (c >> 6), '0' + (c >> 3 & 7), '0' + (c & 7));
}

// How many bytes at `s` (`left` of them) are shown as they are: a letter of
// several bytes whole, or one printable byte; 0 for a control, to be escaped.
std::size_t shown_length(const unsigned char *s, std::size_t left)
{
    unsigned c = s[0];
    if (c < 32 || c == 127)
        return 0;
    if (c < 0x80 || !C1_CONTROLS)
        return 1;
    std::size_t n = utf8_length(s, left);
    if (n == 2 && c == 0xC2 && s[1] <= 0x9F)
        return 0;  // U+0080 to U+009F
    if (n > 0)
        return n;
    return c <= 0x9F ? 0 : 1;  // a byte of no letter: 128 to 159 are controls
}

// Prints `size` bytes of a name as the console shows it: at a Windows
// console, which takes UTF-16, the UTF-8 converted (the platform writes
// there itself, so what was printed before goes first).
void print_name(const char *text, std::size_t size)
{
    if (print_utf8_direct()) {
        output_flush_or_exit();
        std::size_t done = print_utf8(text, size);
        text += done;
        size -= done;
    }
    output_bytes(text, size);
}

// Prints `text` (`size` bytes) with its control characters escaped: a PATH
// entry is only shown, never obeyed by the terminal. Every other byte, a
// backslash included (a path separator on some systems), is shown as it is,
// and so is every letter of several bytes; a run of them as the console shows
// a name (print_name).
void print_shown(const char *text, std::size_t size)
{
    static const char letters[] = "abtnvfr";  // the C escapes of codes 7 to 13
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    for (std::size_t k = 0; k < size;) {
        std::size_t run = 0, n;
        while (k + run < size && (n = shown_length(bytes + k + run, size - k - run)) > 0)
            run += n;
        if (run > 0) {
            print_name(text + k, run);
            k += run;
            continue;
        }
        // A control: one byte, or both of U+0080 to U+009F.
        n = bytes[k] >= 0x80 && utf8_length(bytes + k, size - k) == 2 ? 2 : 1;
        for (std::size_t end = k + n; k < end; ++k) {
            if (bytes[k] >= 7 && bytes[k] <= 13)
                output_printf("\\%c", letters[bytes[k] - 7]);
            else
                print_octal(bytes[k]);
        }
    }
}

void print_shown(const char *text)
{
    print_shown(text, std::strlen(text));
}

// The result line of a copy that could not be made.
bool cannot_copy(const char *file, const char *dir, const char *why)
{
    output_printf("Cannot copy %s to ", file);
    print_shown(dir);
    output_print(": ");
    print_shown(why);  // the system's text, in the user's language
    output_print("\n");
    return false;
}

// `dir` as the directory's name, into `name` (`size` bytes): where quotes
// group in PATH (Windows), they are taken out, as the command interpreter
// takes them out of a quoted name. False if it does not fit.
bool dir_name(const char *dir, char *name, std::size_t size)
{
    std::size_t n = 0;
    for (; *dir; ++dir) {
        if (PATH_QUOTES && *dir == '"')
            continue;
        if (n + 1 >= size)
            return false;
        name[n++] = *dir;
    }
    name[n] = '\0';
    return true;
}

// Copies the data of `source` into the new copy.
FileError copy_data(File source, File copy)
{
    char block[8192];
    for (;;) {
        std::size_t got;
        FileError error = source_read(source, block, sizeof block, &got);
        if (error || got == 0)
            return error;
        error = copy_write(copy, block, got);
        if (error)
            return error;
    }
}

// Copies `file` into the directory `dir` (empty: the current one), replacing
// an older copy there whole; prints one line of result.
bool copy_into(const char *file, const char *dir)
{
    char name[1024];  // the directory's name: room for any line the installer gives
    if (!dir_name(dir, name, sizeof name))
        return cannot_copy(file, dir, "the directory name is too long");
    dir = *name ? name : ".";
    char target[1024];  // the file's path there
    int length = joins_directly(dir)
                     ? console_format(target, sizeof target, "%s%s", dir, file)
                     : console_format(target, sizeof target, "%s%c%s", dir, DIR_SEPARATOR, file);
    if (length >= int{sizeof target})
        return cannot_copy(file, dir, "the directory name is too long");

    File source;
    bool regular;
    FileError error = source_open(file, &source, &regular);
    if (error) {
        if (file_missing(error))
            output_printf("File not found: %s\n", file);
        else
            output_printf("Cannot read %s: %s\n", file, file_error_text(error));
        return false;
    }
    const char *refused = nullptr;
    if (!regular) {
        refused = "not a regular file";
    } else {
        switch (dir_state(dir, &error)) {
        case Dir::found: break;
        case Dir::missing: refused = "no such directory"; break;
        case Dir::not_dir: refused = "not a directory"; break;
        case Dir::failed: refused = file_error_text(error); break;
        }
    }
    if (!refused && same_file(target, file, source))
        refused = "a file cannot be copied onto itself";
    if (!refused) {
        File copy;
        error = copy_create(dir, file, source, &copy);
        if (!error) {
            error = copy_data(source, copy);
            if (error)
                copy_drop(copy);
            else
                error = copy_place(copy, dir, target);
        }
        if (error)
            refused = file_error_text(error);
    }
    source_close(source);
    if (refused)
        return cannot_copy(file, dir, refused);
    output_print("1 file copied to ");
    print_shown(dir);
    output_print("\n");
    return true;
}

// Splits "COPY <file>  <dir>" (`size` bytes at most): the file name runs to
// the first blank, and the directory is all that follows the two blanks,
// exactly. False for any other command, or a file name of `file_size` bytes
// or more.
bool split_copy(const char *command, std::size_t size, char *file, std::size_t file_size,
                const char **dir)
{
    static const char copy[] = "COPY ";
    if (size < sizeof copy - 1 || std::strncmp(command, copy, sizeof copy - 1) != 0)
        return false;
    const char *name = command + sizeof copy - 1;
    const char *end = command + size;
    const char *blank = static_cast<const char *>(std::memchr(name, ' ', end - name));
    // `size` already ends at the first zero: none stands before the blank.
    if (!blank || blank == name || end - blank < 2 || blank[1] != ' ')
        return false;
    std::size_t length = static_cast<std::size_t>(blank - name);
    if (length >= file_size)
        return false;
    std::memcpy(file, name, length);
    file[length] = '\0';
    *dir = blank + 2;
    return true;
}

}  // namespace

const char *console_env(const char *name)
{
    return environment_value(name);
}

bool console_run(const char *command, std::size_t size)
{
    std::size_t length = 0;
    while (length < size && command[length] != '\0')
        ++length;
    const bool ended = length < size;  // a zero ends the line within its buffer
    char file[256];
    const char *dir;
    bool ok;
    if (ended && std::strcmp(command, "cls") == 0) {
        if (screen_clears()) {
            output_flush_or_exit();  // what was printed before is cleared too
            if (const char *text = clear_screen())
                output_print(text);
        }
        ok = true;
    } else if (split_copy(command, length, file, sizeof file, &dir)) {
        if (ended) {
            ok = copy_into(file, dir);
        } else {
            output_printf("Cannot copy %s: the directory name is too long\n", file);
            ok = false;
        }
    } else {
        output_print("Bad command: ");
        print_shown(command, length);
        output_print("\n");
        ok = false;
    }
    output_flush_or_exit();
    return ok;
}
