// The platform of the in-memory console: the console that ships (console.cpp,
// output.cpp, input.cpp, key_prompt.cpp, command.cpp) runs over it as over a
// system's.
#include "fuzz_console.h"

#include <cstdlib>
#include <cstring>

#include "input.h"
#include "platform.h"

namespace fuzz {

std::string output;
std::vector<Copy> copies;
int clears;
bool copy_succeeds;

namespace {
const unsigned char *in;
std::size_t in_left;
bool from_keyboard;
std::string opened;  // the file the copy is made of
}  // namespace

void start(const unsigned char *data, std::size_t size, bool keyboard)
{
    in = data;
    in_left = size;
    from_keyboard = keyboard;
    input_restart();
    output.clear();
    copies.clear();
    clears = 0;
}

}  // namespace fuzz

std::size_t input_read(char *buf, std::size_t size)
{
    // A few bytes at a time, as reads from a pipe may come.
    std::size_t n = fuzz::in_left < size ? fuzz::in_left : size;
    if (n > 7)
        n = 7;
    std::memcpy(buf, fuzz::in, n);
    fuzz::in += n;
    fuzz::in_left -= n;
    return n;
}

int output_write(const char *data, std::size_t size)
{
    fuzz::output.append(data, size);
    return 0;
}

bool print_utf8_direct()
{
    return false;
}

std::size_t print_utf8(const char *, std::size_t)
{
    return 0;
}

void process_end(int status)
{
    throw fuzz::Exit{status};
}

const char *environment_value(const char *name)
{
    return std::getenv(name);
}

bool input_is_keyboard()
{
    return fuzz::from_keyboard;
}

// The keyboard beyond the bytes given: none, as though input had ended.
bool key_mode_enter()
{
    return true;
}

int key_read(int *)
{
    return KEY_END;
}

void key_mode_leave() {}

bool input_waiting()
{
    return fuzz::from_keyboard && fuzz::in_left > 0;
}

bool screen_clears()
{
    return true;
}

const char *clear_screen()
{
    ++fuzz::clears;
    return nullptr;
}

// The files: `kalvont`, or any other name, is an empty regular file, every
// directory exists, and the copy fails as copy_succeeds says.

const char *file_error_text(FileError)
{
    return "failed";
}

FileError source_open(const char *name, File *source, bool *regular)
{
    fuzz::opened = name;
    *source = 3;
    *regular = true;
    return 0;
}

bool file_missing(FileError)
{
    return false;
}

FileError source_read(File, char *, std::size_t, std::size_t *got)
{
    *got = 0;
    return 0;
}

void source_close(File) {}

Dir dir_state(const char *, FileError *)
{
    return Dir::found;
}

bool same_file(const char *, const char *, File)
{
    return false;
}

FileError copy_create(const char *dir, const char *, File, File *copy)
{
    fuzz::copies.push_back({fuzz::opened, dir});
    *copy = 4;
    return 0;
}

FileError copy_write(File, const char *, std::size_t)
{
    return 0;
}

FileError copy_place(File, const char *, const char *)
{
    return fuzz::copy_succeeds ? 0 : 1;
}

void copy_drop(File) {}
