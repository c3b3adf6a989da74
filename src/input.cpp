#include "input.h"

#include "console.h"
#include "platform.h"

// One model of a line for every console: a line is every byte up to and
// including its line end, whatever it holds (a zero byte too). The line a word
// is read from is that answer's line; the discard drops the rest of it, and at
// the key prompt what input already holds is taken as a pipe gives it.

namespace {

char inbuf[4096];
std::size_t inpos, inlen;  // unread bytes are inbuf[inpos, inlen)
bool ended;                // end of input or a read error: stays so for the run
bool in_answer;            // a word was read from the line being read, whose end is not yet taken

bool is_line_end(int c)
{
    return c == '\n' || c == '\r';  // Enter as line mode gives it (LF), or as pasted raw (CR)
}

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The next unread byte (0..255) without taking it, or KEY_END. A read that
// may wait shows all that has been printed first: the prompt is out before
// the program waits for its answer. Unless `may_wait`, only what input
// already holds: the buffer, or what the keyboard has waiting.
int peek(bool may_wait = true)
{
    if (inpos == inlen) {
        if (ended || !(may_wait || input_waiting()))
            return KEY_END;
        if (may_wait)
            console_flush();
        inpos = 0;
        inlen = input_read(inbuf, sizeof inbuf);
        ended = inlen == 0;
        if (ended)
            return KEY_END;
    }
    return static_cast<unsigned char>(inbuf[inpos]);
}

// Takes the next byte, which a peek has shown.
void take(int c)
{
    ++inpos;
    if (is_line_end(c))
        in_answer = false;
}

// Drops the rest of the answer's line: up to its end, or, unless `may_wait`,
// as much of it as input already holds.
void drop_answer(bool may_wait)
{
    int c;
    while (in_answer && (c = peek(may_wait)) != KEY_END)
        take(c);
}

// Line ends skipped, the next byte taken: the key as a pipe gives it.
int key_from(bool may_wait)
{
    int c;
    while (is_line_end(c = peek(may_wait)))
        take(c);
    if (c != KEY_END)
        take(c);
    return c;
}

}  // namespace

bool input_word(char *buf, std::size_t size)
{
    int c;
    while ((c = peek()) != KEY_END && is_space(c))
        take(c);
    if (c == KEY_END)
        return false;
    in_answer = true;  // even when the word is empty, ended at once by a zero byte
    std::size_t n = 0;
    for (; (c = peek()) != KEY_END && c != 0 && !is_space(c); take(c))
        if (n + 1 < size)
            buf[n++] = static_cast<char>(c);
    buf[n] = '\0';
    return true;
}

int input_key()
{
    return key_from(true);
}

void input_drop_line()
{
    drop_answer(true);
}

bool input_key_ahead(int *key)
{
    drop_answer(false);
    if (in_answer)
        return false;
    *key = key_from(false);
    return *key != KEY_END;
}

bool input_line_open()
{
    return in_answer;
}

void input_line_key(int key)
{
    if (is_line_end(key))
        in_answer = false;
}

void input_restart()
{
    inpos = inlen = 0;
    in_answer = ended = false;
}

int keyboard_key(int *second)
{
    bool in_mode = key_mode_enter();
    if (!console_flushed()) {
        if (in_mode)
            key_mode_leave();
        console_flush();  // says why, and ends
    }
    if (!in_mode)
        return KEY_END;
    int key = key_read(second);
    key_mode_leave();
    return key;
}

bool keyboard_is_input()
{
    static int keyboard = -1;  // -1 until asked
    if (keyboard < 0)
        keyboard = input_is_keyboard() ? 1 : 0;
    return keyboard == 1;
}
