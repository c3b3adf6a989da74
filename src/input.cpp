#include "input.h"

#include "console.h"
#include "platform.h"

namespace {

char inbuf[4096];
std::size_t inpos, inlen;  // unread bytes are inbuf[inpos, inlen)
bool ended;                // end of input or a read error: stays so for the run
bool in_line;              // a byte of a line has been taken, and not yet its end

bool is_line_end(int c)
{
    return c == '\n' || c == '\r';  // Enter as line mode gives it (LF), or as pasted raw (CR)
}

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

// Takes the next byte, which input_peek() has shown.
void take(int c)
{
    ++inpos;
    in_line = !is_line_end(c);
}

}  // namespace

bool input_word(char *buf, std::size_t size)
{
    int c;
    while ((c = input_peek()) != KEY_END && is_space(c))
        take(c);
    if (c == KEY_END)
        return false;
    std::size_t n = 0;
    for (; (c = input_peek()) != KEY_END && c != 0 && !is_space(c); take(c))
        if (n + 1 < size)
            buf[n++] = static_cast<char>(c);
    buf[n] = '\0';
    return true;
}

int input_key()
{
    int c;
    while (is_line_end(c = input_peek()))
        take(c);
    if (c != KEY_END)
        take(c);
    return c;
}

void input_drop_line()
{
    int c;
    while (in_line && (c = input_peek()) != KEY_END)
        take(c);
}

bool input_key_ahead(int *key)
{
    while (in_line && inpos < inlen)
        take(static_cast<unsigned char>(inbuf[inpos]));
    if (in_line)
        return false;
    while (inpos < inlen && is_line_end(static_cast<unsigned char>(inbuf[inpos])))
        ++inpos;
    if (inpos == inlen)
        return false;
    *key = static_cast<unsigned char>(inbuf[inpos++]);
    return true;  // in_line stays false: the key is not part of a line of words
}

void input_restart()
{
    inpos = inlen = 0;
    in_line = ended = false;
}

bool keyboard_is_input()
{
    static int keyboard = -1;  // -1 until asked
    if (keyboard < 0)
        keyboard = input_is_keyboard() ? 1 : 0;
    return keyboard == 1;
}
