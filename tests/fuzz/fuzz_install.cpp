// install's building of its copy command from PATH: the first byte is the
// answer key, the bytes after it (to a zero byte) are PATH. It checks that
// the command copies exactly into the first PATH entry when it fits and the
// answer is y or Y, and that nothing is copied otherwise; built once for each
// platform's separator and quotes (paths.h).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_console.h"
#include "paths.h"

int install_main();  // install's main, renamed for this build

namespace {

// PATH in one fixed buffer, placed in the environment once and rewritten for
// each input: setenv would keep every distinct value for the whole run. Its
// capacity is .ci/fuzz's -max_len; a longer PATH is cut to it.
constexpr std::size_t PATH_CAPACITY = 4096;
char path_variable[sizeof "PATH=" + PATH_CAPACITY] = "PATH=";

void set_path(const std::string &path)
{
    static const bool placed = putenv(path_variable) == 0;
    if (!placed)
        __builtin_trap();
    std::memcpy(path_variable + 5, path.c_str(), path.size() + 1);
}

// The first entry of `path` as the command carries it, its quotes kept, and
// the directory it names: where quotes group, without them.
struct Entry {
    std::string text, dir;
};
Entry first_entry(const std::string &path)
{
    Entry entry;
    bool quoted = false;
    for (char c : path) {
        if (c == PATH_SEPARATOR && !quoted)
            break;
        entry.text += c;
        if (PATH_QUOTES && c == '"')
            quoted = !quoted;
        else
            entry.dir += c;
    }
    return entry;
}

// The longest entry that the command's 255 characters hold after "COPY <file>  ".
constexpr std::size_t LONGEST = 255 - (sizeof "COPY " KALVONT_FILE "  " - 1);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char *text = reinterpret_cast<const char *>(data + 1);
    const char *end = std::find(text, text + std::min(size - 1, PATH_CAPACITY), '\0');
    const std::string path(text, end);
    set_path(path);
    const Entry entry = first_entry(path);
    const bool yes = data[0] == 'y' || data[0] == 'Y';
    fuzz::copy_succeeds = size % 2 == 0;

    fuzz::start(data, 1);
    int status = fuzz::run_to_exit(install_main);
    if (fuzz::clears != 1)
        __builtin_trap();
    if (yes && entry.text.size() <= LONGEST) {
        if (fuzz::copies.size() != 1 || fuzz::copies[0].file != KALVONT_FILE
            || fuzz::copies[0].dir != (entry.dir.empty() ? "." : entry.dir))
            __builtin_trap();
        if (status != (fuzz::copy_succeeds ? 0 : 255))
            __builtin_trap();
    } else if (!fuzz::copies.empty() || status != 255) {
        __builtin_trap();
    }
    return 0;
}
