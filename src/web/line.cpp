// The line discipline of the page's terminal, byte for byte as Linux's n_tty
// echoes, erases and reads in the settings line.h names.
#include "line.h"

#include <cstring>

namespace {

constexpr unsigned char INTR = 3, QUIT = 28, SUSP = 26;          // ^C ^\ ^Z
constexpr unsigned char START = 17, STOP = 19;                   // ^Q ^S
constexpr unsigned char ERASE = 127, KILL = 21, WERASE = 23;     // ^? ^U ^W
constexpr unsigned char LNEXT = 22, REPRINT = 18, EOF_CHAR = 4;  // ^V ^R ^D

// The driver's control characters: those it echoes as ^X.
bool is_control(unsigned char c)
{
    return c < 32 || c == 127;
}

// A UTF-8 continuation byte: erased with its character, and no column of its own.
bool is_continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// What ^W erases as a word: letters, digits and _, as the kernel's ctype has
// them, Latin-1's letters among them (a UTF-8 character's first byte).
bool is_word_byte(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'
           || (c >= 192 && c != 215 && c != 247);
}

}  // namespace

void Line::emit(const char *data, std::size_t size)
{
    if (is_stopped)
        waiting.append(data, size);
    else
        screen(data, size);
}

void Line::out(unsigned char c)
{
    switch (c) {
    case '\n':
        emit("\r\n", 2);
        column = line_column = 0;
        return;
    case '\r': column = line_column = 0; break;
    case '\t': column = (column | 7) + 1; break;
    case '\b':
        if (column > 0)
            --column;
        break;
    default:
        if (!is_control(c) && !is_continuation(c))
            ++column;
    }
    const char byte = static_cast<char>(c);
    emit(&byte, 1);
}

void Line::echo(unsigned char c)
{
    if (is_control(c) && c != '\t') {
        const char shown[2] = {'^', static_cast<char>(c ^ 0x40)};
        emit(shown, 2);
        column += 2;
    } else {
        out(c);
    }
}

void Line::rub()
{
    out('\b');
    out(' ');
    out('\b');
}

void Line::start()
{
    if (!is_stopped)
        return;
    is_stopped = false;
    std::string held_back;
    held_back.swap(waiting);
    screen(held_back.data(), held_back.size());
}

void Line::commit(unsigned char c, bool end)
{
    held += static_cast<char>(c);
    ends += end ? '1' : '0';
    if (end)
        whole = held.size();
}

void Line::set_key_mode(bool on)
{
    if (on == key_mode)
        return;
    key_mode = on;
    quoted = false;
    read_in_part = false;
    // The line ends are forgotten: in key mode all is bytes, and back in
    // line mode what is held is one line, readable at once.
    ends.assign(held.size(), '0');
    if (!on && !held.empty())
        ends.back() = '1';
    whole = held.size();
    if (on)
        start();  // no flow control in key mode: output stopped by ^S goes on
}

bool Line::has_room() const
{
    return held.size() + 1 < CAPACITY || (!key_mode && whole == 0);
}

// The erasure of a tab: back to where the tab began, found from the columns
// of what the line holds since its start or since the tab before it.
void Line::erase_tab()
{
    unsigned columns = 0;
    bool after_tab = false;
    for (std::size_t k = held.size(); k > whole;) {
        const unsigned char c = static_cast<unsigned char>(held[--k]);
        if (c == '\t') {
            after_tab = true;
            break;
        }
        if (is_control(c))
            columns += 2;
        else if (!is_continuation(c))
            ++columns;
    }
    if (!after_tab)
        columns += line_column;
    unsigned back = 8 - (columns & 7);
    if (back > column)
        back = column;
    while (back-- > 0) {
        emit("\b", 1);
        if (column > 0)
            --column;
    }
}

void Line::erase(unsigned char kind)
{
    unsigned word_bytes = 0;
    while (held.size() > whole) {
        std::size_t at = held.size();
        unsigned char c;
        do
            c = static_cast<unsigned char>(held[--at]);
        while (is_continuation(c) && at > whole);
        if (is_continuation(c))
            break;  // a character is not erased in part
        if (kind == WERASE) {
            if (is_word_byte(c))
                ++word_bytes;
            else if (word_bytes > 0)
                break;
        }
        held.resize(at);
        ends.resize(at);
        if (c == '\t') {
            erase_tab();
        } else {
            if (is_control(c))
                rub();  // its ^
            rub();
        }
        if (kind == ERASE)
            break;
    }
}

Line::Signal Line::type(unsigned char c)
{
    if (key_mode) {
        commit(c, false);
        whole = held.size();
        return Signal::none;
    }
    const bool line_empty = held.size() == whole;
    if (quoted) {
        quoted = false;
    } else {
        if (c == START) {
            start();
            return Signal::none;
        }
        if (c == STOP) {
            is_stopped = true;
            return Signal::none;
        }
        if (c == INTR || c == QUIT || c == SUSP) {
            // All that is held is flushed, and output goes on to show the ^C.
            held.clear();
            ends.clear();
            whole = 0;
            read_in_part = false;
            waiting.clear();
            is_stopped = false;
            echo(c);
            return c == INTR ? Signal::interrupt : c == QUIT ? Signal::quit : Signal::suspend;
        }
        if (c == '\r')
            c = '\n';
        if (c == ERASE || c == KILL || c == WERASE) {
            erase(c);
            return Signal::none;
        }
        if (c == LNEXT) {
            quoted = true;
            out('^');
            out('\b');
            return Signal::none;
        }
        if (c == REPRINT) {
            echo(c);
            out('\n');
            for (std::size_t k = whole; k < held.size(); ++k)
                echo(static_cast<unsigned char>(held[k]));
            return Signal::none;
        }
        if (c == '\n') {
            out('\n');
            commit(c, true);
            return Signal::none;
        }
        if (c == EOF_CHAR) {
            commit('\0', true);  // ^D's mark, a zero byte that a read leaves out
            return Signal::none;
        }
    }
    if (line_empty)
        line_column = column;
    echo(c);
    if (held.size() + 1 < CAPACITY)
        commit(c, false);  // else lost, though shown: the last place is a line end's
    return Signal::none;
}

bool Line::readable() const
{
    return whole > 0;
}

std::size_t Line::read(char *buf, std::size_t size)
{
    for (;;) {
        std::size_t take;
        bool mark = false;
        if (key_mode) {
            take = held.size() < size ? held.size() : size;
        } else {
            const std::size_t end = ends.find('1');
            mark = held[end] == '\0';
            take = end + 1;
            if (take > size) {
                take = size;
                mark = false;
            }
        }
        const std::size_t copied = mark ? take - 1 : take;
        std::memcpy(buf, held.data(), copied);
        const bool line_done = key_mode || ends[take - 1] == '1';
        held.erase(0, take);
        ends.erase(0, take);
        whole -= take;
        const bool was_read_in_part = read_in_part;
        read_in_part = !line_done;
        // ^D's mark after a line read in parts ends only that line: the
        // read goes on to the next, or waits for one.
        if (copied > 0 || !was_read_in_part)
            return copied;
        if (!readable())
            return NOTHING;
    }
}

bool Line::write(const char *data, std::size_t size)
{
    if (is_stopped)
        return false;
    for (std::size_t k = 0; k < size; ++k)
        out(static_cast<unsigned char>(data[k]));
    return true;
}
