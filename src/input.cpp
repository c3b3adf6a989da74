#include "input.h"

#include "output.h"
#include "platform.h"

namespace {

char inbuf[4096];
std::size_t inpos, inlen;  // unread bytes are inbuf[inpos, inlen)
bool ended;                // end of input or a read error: stays so for the run
bool in_answer;            // a word was read from the line being read, whose end is not yet taken
int keyboard = -1;         // whether standard input is the keyboard: 1 or 0, -1 until asked

bool is_line_end(int c)
{
    return c == '\n' || c == '\r';  // Enter as line mode gives it (LF), or as pasted raw (CR)
}

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// How far a look for the next byte goes.
enum class Reach {
    wait,     // the system's read, waiting for input as long as it takes
    waiting,  // what input already holds: the buffer, or what the keyboard has waiting
    buffer,   // the buffer only
};

// The next unread byte (0..255) without taking it, or KEY_END. A read that
// may wait shows all that has been printed first: the prompt is out before
// the program waits for its answer.
int peek(Reach reach = Reach::wait)
{
    if (inpos == inlen) {
        if (ended || reach == Reach::buffer || (reach == Reach::waiting && !input_waiting()))
            return KEY_END;
        if (reach == Reach::wait)
            output_flush_or_exit();
        inpos = 0;
        inlen = input_read(inbuf, sizeof inbuf);
        if (inlen == 0) {
            // Input has ended, and with it the answer's line: the keyboard
            // has not, and the next key pressed is a key.
            ended = true;
            in_answer = false;
            return KEY_END;
        }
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

// Drops the rest of the answer's line, as far as `reach` goes.
void drop_answer(Reach reach)
{
    int c;
    while (in_answer && (c = peek(reach)) != KEY_END)
        take(c);
}

// Line ends skipped, the next byte taken: the key as a pipe gives it.
int key_from(Reach reach)
{
    int c;
    while (is_line_end(c = peek(reach)))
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

void input_drop_line()
{
    drop_answer(Reach::wait);
}

bool input_line_open()
{
    return in_answer;
}

int input_key_byte()
{
    return key_from(Reach::wait);
}

bool input_key_ahead(int *key)
{
    drop_answer(Reach::waiting);
    if (in_answer)
        return false;
    *key = key_from(Reach::waiting);
    return *key != KEY_END;
}

bool input_key_held(int *key)
{
    if (in_answer)
        return false;
    *key = key_from(Reach::buffer);
    return *key != KEY_END;
}

bool keyboard_is_input()
{
    if (keyboard < 0)
        keyboard = input_is_keyboard() ? 1 : 0;
    return keyboard == 1;
}

void input_restart()
{
    inpos = inlen = 0;
    in_answer = ended = false;
    keyboard = -1;
}
