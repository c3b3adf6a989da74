// Standard input on the page: its terminal's keyboard, always, through the
// line discipline (line.cpp) as at a POSIX terminal; reads and key mode as
// POSIX has them (src/posix/keyboard.cpp), so that the console above sees
// the same at both. The program ends here when ^C or ^\ is typed in line
// mode, as their signals end it at a terminal. ^Z's signal would stop it,
// for its shell to go on: the page has no shell, and it goes on at once.
#include "../platform.h"
#include "keys.h"
#include "line.h"
#include "pending.h"
#include "terminal.h"

namespace {

Pending pending;

void push_back(int c)
{
    pending.push_back(c);
}

// One byte from the terminal, waiting at most `wait_ms` (-1: for ever);
// NO_BYTE when none came in that time.
int terminal_byte(int wait_ms)
{
    if (!pending.empty())
        return pending.take();
    for (bool waited = false;; waited = true) {
        web::take_typed();
        if (web::line.readable()) {
            char c;
            web::line.read(&c, 1);  // in key mode: a byte, readable()
            return static_cast<unsigned char>(c);
        }
        if (waited && wait_ms >= 0)
            return NO_BYTE;
        web::wait(wait_ms);
    }
}

// What the terminal holds, taken while key mode is in force, as at a POSIX
// terminal.
void take_what_is_held()
{
    web::take_typed();
    while (pending.room_size() > 0 && web::line.readable())
        pending.filled(web::line.read(pending.room(), pending.room_size()));
}

}  // namespace

bool input_is_keyboard()
{
    return true;
}

bool key_mode_enter()
{
    web::line.set_key_mode(true);
    return true;  // the page's keyboard does not go away
}

void key_mode_leave()
{
    take_what_is_held();
    web::line.set_key_mode(false);
}

// A key from the terminal, its whole escape sequence or character read.
int key_read(int *second)
{
    return read_key(terminal_byte, push_back, second);
}

bool input_waiting()
{
    web::take_typed();
    return pending.empty() && web::line.readable();
}

std::size_t input_read(char *buf, std::size_t size)
{
    if (!pending.empty())
        return pending.take(buf, size);
    for (;;) {
        web::take_typed();
        if (web::line.readable()) {
            std::size_t got = web::line.read(buf, size);
            if (got != Line::NOTHING)
                return got;  // 0: ^D at a line's start, the end of input
        } else {
            web::wait(-1);
        }
    }
}
