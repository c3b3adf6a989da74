// Standard input on a POSIX system: a terminal, or whatever it has been
// redirected to; key mode, which a signal must not leave behind
// (signals.cpp runs this file's hooks).
#include "../platform.h"
#include "keys.h"
#include "pending.h"
#include "signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool hung_up;  // the terminal has gone: no more keys

// ---- Keys from a terminal -------------------------------------------------

termios saved;                          // the settings to put back after a key
termios keymode;                        // the settings while a key is awaited
volatile std::sig_atomic_t in_keymode;  // a key is awaited: the terminal is, or goes, in key mode
volatile std::sig_atomic_t have_mode;   // `saved` was read, in the foreground, for this key

Pending pending;

// Whether another process group has the terminal: then its settings are not ours to change.
bool in_background()
{
    pid_t front = tcgetpgrp(STDIN_FILENO);
    return front >= 0 && front != getpgrp();
}

// Puts `mode` in force, unless another process group has the terminal now.
void set_mode(const termios &mode)
{
    if (!in_background())
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);  // fails only when the terminal has gone
}

// The settings for key mode, from the terminal's own.
termios key_mode_of(const termios &line)
{
    termios mode = line;
    mode.c_lflag &= ~(ICANON      // a byte at a time, not a line
                      | ECHO      // the key is not shown
                      | ISIG      // ^C, ^Z and ^\ are keys, not signals
                      | IEXTEN);  // ^V and ^O are keys too
    mode.c_iflag &= ~(IXON        // ^S and ^Q are keys, not flow control
                      | ICRNL     // Enter arrives as 13 ...
                      | INLCR     // ... and ^J as 10
                      | IGNCR     // CR is not dropped
                      | BRKINT    // a break sends no SIGINT
                      | ISTRIP    // a byte keeps its eighth bit: a character is not split
                      | INPCK     // no parity check drops or changes a byte ...
                      | PARMRK);  // ... nor marks one, or doubles 255
#ifdef IUCLC
    mode.c_iflag &= ~IUCLC;  // capitals stay capitals
#endif
    mode.c_cc[VMIN] = 1;   // a read waits for one byte ...
    mode.c_cc[VTIME] = 0;  // ... for as long as it takes
    return mode;
}

// Reads the terminal's settings and puts key mode in force; false if the
// terminal has gone. In the background it changes nothing: the settings are
// then the foreground's (a shell's line editor's, as like as not), and the
// read of the key stops us until we are continued in the foreground, when
// this is called again. Called with the signals held, or from their handlers.
bool take_terminal()
{
    if (in_background())
        return true;
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return false;
    keymode = key_mode_of(saved);
    std::atomic_signal_fence(std::memory_order_release);  // a handler that sees have_mode sees both
    have_mode = 1;
    // TCSANOW, not TCSAFLUSH: keys typed ahead are kept, as on a console.
    return tcsetattr(STDIN_FILENO, TCSANOW, &keymode) == 0;
}

// Continued while a key is awaited: key mode back, or taken for the first
// time if we were in the background until now.
void resume_keymode()
{
    if (!in_keymode)
        return;
    if (have_mode) {
        std::atomic_signal_fence(std::memory_order_acquire);
        set_mode(keymode);
    } else {
        take_terminal();  // a failure shows at the read
    }
}

// A signal's hooks: the terminal put back before we stop or end, and key
// mode taken back once we are continued.
void put_back()
{
    if (in_keymode && have_mode) {
        std::atomic_signal_fence(std::memory_order_acquire);
        set_mode(saved);
    }
}

const platform::SignalHooks hooks = {put_back, resume_keymode, nullptr};

}  // namespace

using platform::block_caught;
using platform::unblock;

// Puts the terminal into key mode; false if it cannot (it has gone away).
bool key_mode_enter()
{
    platform::catch_signals(hooks);
    sigset_t old = block_caught(true);
    // From here on a signal puts `saved` back, once it has been read.
    have_mode = 0;
    in_keymode = 1;
    bool ok = take_terminal();
    if (!ok)
        in_keymode = 0;
    unblock(old);
    return ok;
}

namespace {

bool readable(int wait_ms);

// What the terminal holds, taken while key mode is in force: Linux drops a
// zero byte that is the last one it holds when line mode comes back (it
// takes it for Control-D's mark), and the key pasted there with it.
void take_what_is_held()
{
    if (in_background())
        return;  // not ours to read: the read would stop us
    while (pending.room_size() > 0 && readable(0)) {
        ssize_t got = read(STDIN_FILENO, pending.room(), pending.room_size());
        if (got <= 0)
            break;  // the end, or a failure: the next read says so
        pending.filled(static_cast<std::size_t>(got));
    }
}

}  // namespace

void key_mode_leave()
{
    take_what_is_held();
    sigset_t old = block_caught(false);
    if (have_mode)
        set_mode(saved);
    in_keymode = 0;
    unblock(old);
}

namespace {

// Whether standard input can be read within `wait_ms` (-1: waits until it
// can, for a descriptor left non-blocking by another program); false if
// poll() itself fails.
bool readable(int wait_ms)
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, wait_ms)) < 0 && errno == EINTR) {}
    return ready > 0;
}

// Whether `fd` is a terminal, as isatty() tells, through the call we make anyway.
bool is_terminal(int fd)
{
    termios t;
    return tcgetattr(fd, &t) == 0;
}

void push_back(int c)
{
    pending.push_back(c);
}

// One byte from the terminal, waiting at most `wait_ms` (-1: for ever);
// NO_BYTE when none came in that time, KEY_END (the same) when the terminal
// has ended or hung up.
int terminal_byte(int wait_ms)
{
    if (!pending.empty())
        return pending.take();
    for (;;) {
        if (hung_up)
            return KEY_END;
        if (wait_ms >= 0) {
            pollfd p{STDIN_FILENO, POLLIN, 0};
            int ready = poll(&p, 1, wait_ms);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                return NO_BYTE;
            // ready < 0 or a hangup: the read below says which
        }
        unsigned char c;
        ssize_t got = read(STDIN_FILENO, &c, 1);
        if (got == 1)
            return c;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && readable(-1))
            continue;
        hung_up = true;  // with VMIN 1, 0 too means the terminal has gone
    }
}

}  // namespace

bool input_is_keyboard()
{
    return is_terminal(STDIN_FILENO);
}

// A key from the terminal, its whole escape sequence or character read, so
// that nothing of it is left behind to spill into the shell.
int key_read(int *second)
{
    // A timed-out wait, or a terminal that has gone, ends the key as it
    // stands; before its first byte, there is none (NO_BYTE, KEY_END).
    static_assert(NO_BYTE == KEY_END, "no first byte is no key");
    return read_key(terminal_byte, push_back, second);
}

// In line mode the terminal is readable once a whole line has come. Bytes
// typed in key mode and not yet taken come first: they are keys, the
// keyboard's.
bool input_waiting()
{
    return pending.empty() && readable(0);  // a hangup too: the read then says so at once
}

std::size_t input_read(char *buf, std::size_t size)
{
    if (!pending.empty())
        return pending.take(buf, size);
    for (;;) {
        ssize_t got = read(STDIN_FILENO, buf, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);  // 0: end of file, or ^D at a terminal
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && readable(-1))
            continue;
        return 0;  // EIO after a hangup, ...
    }
}
