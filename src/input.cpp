#include "input.h"

#include "console.h"
#include "platform.h"

namespace {

char inbuf[4096];
std::size_t inpos, inlen;  // unread bytes are inbuf[inpos, inlen)
bool ended;                // end of input or a read error: stays so for the run

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next unread byte (0..255) without taking it, or KEY_END.
int input_peek()
{
    if (inpos == inlen) {
        inpos = 0;
        inlen = ended ? 0 : input_read(inbuf, sizeof inbuf);
        ended = inlen == 0;
    }
    return inpos < inlen ? static_cast<unsigned char>(inbuf[inpos]) : KEY_END;
}

}  // namespace

bool input_word(char *buf, std::size_t size)
{
    int c;
    while ((c = input_peek()) != KEY_END && is_space(c))
        ++inpos;
    if (c == KEY_END)
        return false;
    std::size_t n = 0;
    for (; (c = input_peek()) != KEY_END && c != 0 && !is_space(c); ++inpos)
        if (n + 1 < size)
            buf[n++] = static_cast<char>(c);
    buf[n] = '\0';
    return true;
}

int input_key()
{
    int c;
    while ((c = input_peek()) == '\r' || c == '\n')
        ++inpos;
    if (c != KEY_END)
        ++inpos;
    return c;
}

void input_drop()
{
    inpos = inlen = 0;
}

void input_restart()
{
    input_drop();
    ended = false;
}

bool keyboard_is_input()
{
    static int keyboard = -1;  // -1 until asked
    if (keyboard < 0)
        keyboard = input_is_keyboard() ? 1 : 0;
    return keyboard == 1;
}
