// The page around the program, as its script (page.js) offers it: the
// terminal's screen, what is typed at it, the waits for the keyboard and the
// run's end. page.cpp is the one file that speaks to the page; the rest of
// the platform is plain C++ over these.
#pragma once

#include <cstddef>

// Shows bytes on the terminal, as a terminal's driver sends them.
void page_show(const char *data, std::size_t size);

// What has been typed or pasted since the last call, at most `size` bytes,
// as the terminal sends them (UTF-8, Enter as CR); 0 if nothing. Never waits.
std::size_t page_typed(char *buf, std::size_t size);

// Waits until something more is typed, or for at most `ms` milliseconds
// (-1: for as long as it takes). The page, meanwhile, runs: this is where
// the program gives it the thread. `awaiting`, "line", "key" or "", is what
// the page says the program waits for meanwhile.
void page_wait(int ms, const char *awaiting);

// Says on the page that the run has ended with `status` (0..255, or 128 and
// the signal that ended it); the run goes no further.
[[noreturn]] void page_end(int status);
