// The page's terminal between the keyboard and the program, as the kernel's
// terminal driver stands between a POSIX terminal and its programs: a line
// discipline in a terminal's usual settings (`stty sane` in a UTF-8 locale:
// ICANON ECHO ECHOE ECHOK ECHOKE ECHOCTL ISIG IEXTEN, ICRNL IXON IUTF8, OPOST
// ONLCR; ^? erases, ^U kills, ^W erases a word, ^V quotes, ^R reprints, ^D
// ends input, ^C ^\ ^Z signal, ^S ^Q stop and start output), or in key mode
// the bytes as they come. Its echo and the program's output go out through
// one sink, in order, as the terminal shows them. Plain C++, without the
// page: the suites run it beside a pseudo-terminal.
#pragma once

#include <cstddef>
#include <string>

class Line {
public:
    using Sink = void (*)(const char *data, std::size_t size);
    explicit Line(Sink screen) : screen(screen) {}

    // What a typed byte raised, as the terminal's driver sends it.
    enum class Signal { none, interrupt, quit, suspend };

    // Key mode: a byte at a time, unseen, no signals and no flow control, CR
    // as CR (as POSIX's key_mode_of() sets a terminal). Off: line mode.
    void set_key_mode(bool on);
    bool in_key_mode() const { return key_mode; }

    // Whether a typed byte can be taken now: none while what is held fills
    // the terminal's 4 KiB but the last byte, but for a line mode's line
    // that has no end yet, whose further bytes are shown and lost, as Linux
    // has it: its last place is kept for the line's end.
    bool has_room() const;

    // A byte typed, taken as the mode in force has it.
    Signal type(unsigned char c);

    // Whether read() returns at once: in line mode a whole line (or ^D's end
    // of input) is held, in key mode any byte.
    bool readable() const;

    // A read as the program's read(2) of the terminal, once readable(): at
    // most `size` bytes, in line mode no more than one line, without ^D's
    // mark. 0 is the end of input (^D at a line's start); NOTHING, nothing
    // after all (a ^D after a line read in parts, and no line after it), for
    // the caller to wait again.
    static constexpr std::size_t NOTHING = static_cast<std::size_t>(-1);
    std::size_t read(char *buf, std::size_t size);

    // The program's output: each LF as CR LF. While output is stopped (^S),
    // it is not written: false, and the caller waits, as a write waits.
    bool write(const char *data, std::size_t size);

    // How many typed bytes it holds, unread, as a terminal's FIONREAD in key mode.
    std::size_t held_bytes() const { return held.size(); }

private:
    static constexpr std::size_t CAPACITY = 4096;  // the bytes held at most, as Linux's

    void emit(const char *data, std::size_t size);
    void out(unsigned char c);       // one byte through the output's processing
    void echo(unsigned char c);      // a typed byte's echo: a control character as ^X
    void erase(unsigned char kind);  // ^?, ^U or ^W
    void erase_tab();
    void rub();    // "\b \b": a column rubbed out
    void start();  // output goes on, and what waited for it goes out
    void commit(unsigned char c, bool end);

    Sink screen;
    std::string held;           // typed, unread: whole lines first, then the line being typed
    std::string ends;           // 1 where a byte of `held` ends a line (a line end, ^D's mark)
    std::size_t whole = 0;      // held[0, whole) is whole lines, readable in line mode
    bool key_mode = false;      // the mode in force
    bool quoted = false;        // ^V came: the next byte is taken as it is
    bool read_in_part = false;  // the first whole line has been read in part
    bool is_stopped = false;
    std::string waiting;       // the echo while output is stopped
    unsigned column = 0;       // the cursor's, as the driver counts it for a tab's erasure
    unsigned line_column = 0;  // the column where the line being typed began
};
