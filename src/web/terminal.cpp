// The page's one terminal and what is typed at it, between the page and
// standard input and output.
#include "terminal.h"

#include <csignal>

#include "page.h"

namespace web {

Line line(page_show);

void take_typed()
{
    char c;
    while (line.has_room() && page_typed(&c, 1) == 1) {
        switch (line.type(static_cast<unsigned char>(c))) {
        case Line::Signal::interrupt: page_end(128 + SIGINT);
        case Line::Signal::quit: page_end(128 + SIGQUIT);
        case Line::Signal::suspend:  // no shell to stop for: the program goes on
        case Line::Signal::none: break;
        }
    }
}

void wait(int ms, bool reading)
{
    page_wait(ms, ms >= 0 || !reading ? "" : line.in_key_mode() ? "key" : "line");
}

}  // namespace web
