// The page's one terminal: its line discipline, and what is typed fed into
// it as it comes, shared by standard input and output.
#pragma once

#include "line.h"

namespace web {

extern Line line;

// Feeds the line discipline what has been typed, while it has room, in the
// mode in force, as a terminal's driver takes each byte as it comes; ends
// the run if ^C or ^\ came in line mode.
void take_typed();

// Waits for the next thing typed, or for at most `ms` (-1: for ever); while
// it waits for ever the page says what is awaited: a line (line mode) or a
// key (key mode), or, when `reading` is false, nothing (a write that waits).
void wait(int ms, bool reading = true);

}  // namespace web
