// An in-memory console for the fuzz targets: standard input from the fuzzer's
// bytes, output into a string, and console_exit() jumps back to the target.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fuzz {

// Starts a run: `data` becomes all of standard input; output and copies are
// cleared. As the keyboard, input is taken as a terminal's, its lines all
// typed ahead: each answer's line is dropped after its word, and a key prompt
// takes what is left as typed ahead; with nothing left, the key ends input.
void start(const unsigned char *data, std::size_t size, bool keyboard = false);

struct Exit {
    int status;  // the process's end, as the console gave it (0..255)
};

// Runs a program's main, which ends through console_exit(): its status, or
// NOT_ENDED if main returned.
constexpr int NOT_ENDED = 1000;
template <class Main> int run_to_exit(Main main)
{
    try {
        main();
    } catch (const Exit &exit) {
        return exit.status;
    }
    return NOT_ENDED;
}

extern std::string output;

struct Copy {
    std::string file, dir;
};
extern std::vector<Copy> copies;  // every copy begun, in order (dir "." for the current one)
extern int clears;                // how often the screen was cleared
extern bool copy_succeeds;        // whether a copy, once written, goes in place

}  // namespace fuzz
