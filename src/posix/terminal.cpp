// The console on a POSIX system: a terminal, or whatever standard input and
// output have been redirected to; the signals that must not leave the terminal
// in key mode or a half-written copy behind.
#include "console.h"
#include "platform.h"
#include "posix.h"

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool hung_up;  // the terminal has gone: no more keys

// ---- Keys from a terminal -------------------------------------------------

constexpr int ESC = 27;
constexpr int ESC_WAIT_MS = 75;  // an Escape with nothing after it this long is the key itself
constexpr int TIMED_OUT = -2;
constexpr int OTHER_KEY = 255;  // second code of a sequence that names no PC key

termios saved;                          // the settings to put back after a key
termios keymode;                        // the settings while a key is awaited
volatile std::sig_atomic_t in_keymode;  // a key is awaited: the terminal is, or goes, in key mode
int pushed_back = -1;                   // a byte read after a key that began the next one

// The signals whose default ends the process, then those that stop it; we
// catch those that are at their default when the first key is awaited or the
// first copy begins.
constexpr int ENDING[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                          SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGABRT};
constexpr int STOPPING[] = {SIGTSTP, SIGTTIN, SIGTTOU};
sigset_t caught;  // all we catch, SIGCONT too: blocked in each handler and around each mode change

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

// Restores the terminal, then lets the signal do what it would have done:
// end the process, the half-written copy removed first, or stop it and, once
// continued, take key mode back.
void on_signal(int sig)
{
    int saved_errno = errno;
    if (in_keymode)
        set_mode(saved);
    struct sigaction ours {};
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigaction(sig, &dfl, &ours);
    sigset_t just_sig;
    sigemptyset(&just_sig);
    sigaddset(&just_sig, sig);
    if (sig != SIGTSTP && sig != SIGTTIN && sig != SIGTTOU) {
        if (platform::temp_named)
            unlink(platform::temp_name);
        // Dies of the signal as soon as the handler returns and unblocks it.
        raise(sig);
        return;
    }
    sigprocmask(SIG_UNBLOCK, &just_sig, nullptr);
    raise(sig);  // stops here until SIGCONT
    // cppcheck-suppress unreachableCode ; raise() returns, here once continued
    sigprocmask(SIG_BLOCK, &just_sig, nullptr);
    sigaction(sig, &ours, nullptr);
    if (in_keymode)
        set_mode(keymode);
    errno = saved_errno;
}

// Continued after any stop (SIGSTOP too), the shell has put its own settings back.
void on_continue(int)
{
    int saved_errno = errno;
    if (in_keymode)
        set_mode(keymode);
    errno = saved_errno;
}

// Catches `sig` with `handler` if it is at its default: one ignored (as under
// nohup) or already handled (a sanitizer's) is left as it is.
void catch_signal(int sig, void (*handler)(int))
{
    struct sigaction old {};
    // sigaction fails only for a signal that cannot be caught; these can.
    if (sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO)
        || old.sa_handler != SIG_DFL)
        return;
    struct sigaction act {};
    act.sa_handler = handler;
    act.sa_flags = SA_RESTART;
    act.sa_mask = caught;
    sigaction(sig, &act, nullptr);
}

}  // namespace

namespace platform {

void catch_signals()
{
    static bool done;
    if (done)
        return;
    done = true;
    sigemptyset(&caught);
    for (int sig : ENDING)
        sigaddset(&caught, sig);
    for (int sig : STOPPING)
        sigaddset(&caught, sig);
    sigaddset(&caught, SIGCONT);
    for (int sig : ENDING)
        catch_signal(sig, on_signal);
    for (int sig : STOPPING)
        catch_signal(sig, on_signal);
    catch_signal(SIGCONT, on_continue);
}

sigset_t block_caught(bool but_ttou)
{
    sigset_t set = caught, old;
    if (but_ttou)
        sigdelset(&set, SIGTTOU);
    sigprocmask(SIG_BLOCK, &set, &old);
    return old;
}

void unblock(const sigset_t &old)
{
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace platform

namespace {

using platform::block_caught;
using platform::catch_signals;
using platform::unblock;

// Puts the terminal into key mode; false if it cannot (it has gone away).
bool enter_keymode()
{
    catch_signals();
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        return false;
    keymode = saved;
    keymode.c_lflag &= ~(ICANON      // a byte at a time, not a line
                         | ECHO      // the key is not shown
                         | ISIG      // ^C, ^Z and ^\ are keys, not signals
                         | IEXTEN);  // ^V and ^O are keys too
    keymode.c_iflag &= ~(IXON        // ^S and ^Q are keys, not flow control
                         | ICRNL     // Enter arrives as 13 ...
                         | INLCR     // ... and ^J as 10
                         | IGNCR     // CR is not dropped
                         | BRKINT);  // a break sends no SIGINT
    keymode.c_cc[VMIN] = 1;          // a read waits for one byte ...
    keymode.c_cc[VTIME] = 0;         // ... for as long as it takes
    sigset_t old = block_caught(true);
    // From here on a signal puts `saved` back; before the switch that is harmless.
    in_keymode = 1;
    // TCSANOW, not TCSAFLUSH: keys typed ahead are kept, as on a console.
    bool ok = tcsetattr(STDIN_FILENO, TCSANOW, &keymode) == 0;
    if (!ok)
        in_keymode = 0;
    unblock(old);
    return ok;
}

void leave_keymode()
{
    sigset_t old = block_caught(false);
    set_mode(saved);
    in_keymode = 0;
    unblock(old);
}

// Waits until standard input can be read, for a descriptor left non-blocking
// by another program; false if poll() itself fails.
bool wait_readable()
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, -1)) < 0 && errno == EINTR) {}
    return ready > 0;
}

// One byte from the terminal, waiting at most `wait_ms` (-1: for ever);
// TIMED_OUT, or KEY_END when the terminal has ended or hung up.
int terminal_byte(int wait_ms)
{
    if (pushed_back >= 0) {
        int c = pushed_back;
        pushed_back = -1;
        return c;
    }
    for (;;) {
        if (hung_up)
            return KEY_END;
        if (wait_ms >= 0) {
            pollfd p{STDIN_FILENO, POLLIN, 0};
            int ready = poll(&p, 1, wait_ms);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                return TIMED_OUT;
            // ready < 0 or a hangup: the read below says which
        }
        unsigned char c;
        ssize_t got = read(STDIN_FILENO, &c, 1);
        if (got == 1)
            return c;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_readable())
            continue;
        hung_up = true;  // with VMIN 1, 0 too means the terminal has gone
    }
}

// Reads the rest of a UTF-8 character whose first byte is `lead`, so that
// the character is one key; a byte that cannot continue it begins the next key.
void read_rest_of_character(int lead)
{
    int more = lead >= 0xC2 && lead <= 0xDF   ? 1
               : lead >= 0xE0 && lead <= 0xEF ? 2
               : lead >= 0xF0 && lead <= 0xF4 ? 3
                                              : 0;
    for (; more > 0; --more) {
        int c = terminal_byte(ESC_WAIT_MS);
        if (c < 0)
            return;
        if ((c & 0xC0) != 0x80) {
            pushed_back = c;
            return;
        }
    }
}

// The PC scan code of a key by the final letter of its sequence, the same
// after "ESC [" and "ESC O"; 0 for a letter that names no key.
int letter_code(int c)
{
    switch (c) {
    case 'A': return 72;  // Up
    case 'B': return 80;  // Down
    case 'C': return 77;  // Right
    case 'D': return 75;  // Left
    case 'E': return 76;  // keypad 5
    case 'H': return 71;  // Home
    case 'F': return 79;  // End
    case 'P': return 59;  // F1 to F4: "ESC O P" ..., or "ESC [ 1 ; 2 P" with a modifier
    case 'Q': return 60;
    case 'R': return 61;
    case 'S': return 62;
    case 'Z': return 15;  // Shift-Tab
    default: return 0;
    }
}

// The PC's code for a cursor, editing or function key (by its scan code)
// held with Alt.
int with_alt(int code)
{
    if (code >= 71 && code <= 83 && code != 76 && code != 74 && code != 78)
        return code + 80;  // Home 151 ... Del 163
    if (code >= 59 && code <= 68)
        return code + 45;  // F1 104 ... F10 113
    if (code == 133 || code == 134)
        return code + 6;  // F11 139, F12 140
    return OTHER_KEY;
}

// The PC scan code for the rest of a sequence after "ESC [", or after "ESC O"
// if `ss3`; the Alt form if `alt`. Forms: ESC [ A (cursor), ESC [ 1 ; 3 A and
// ESC O 1 ; 3 P (with a modifier), ESC [ 5 ~ (editing and function keys),
// ESC [ [ A (the Linux console's F1 to F5).
int sequence_code(bool ss3, bool alt)
{
    int c = terminal_byte(ESC_WAIT_MS);
    if (c == TIMED_OUT && !alt)
        return ss3 ? 24 : 26;  // Alt and O, Alt and [
    if (c == '[' && !ss3) {
        c = terminal_byte(ESC_WAIT_MS);
        int code = c >= 'A' && c <= 'E' ? 59 + (c - 'A') : OTHER_KEY;
        return alt ? with_alt(code) : code;
    }
    int param[2] = {0, 0};  // the first two numeric parameters, each 0..999
    int n = 0;
    // Parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, then one final
    // byte; all of it is read, however long, so that none is left behind.
    for (; c >= 0x20 && c <= 0x3F; c = terminal_byte(ESC_WAIT_MS)) {
        if (c == ';')
            ++n;
        else if (n < 2 && c >= '0' && c <= '9' && param[n] < 100)
            param[n] = param[n] * 10 + (c - '0');
    }
    // ESC [ n ~, by n: 1 Home, 2 Ins, 3 Del, 4 End, 5 PgUp, 6 PgDn, 7 Home,
    // 8 End (rxvt); 11-15 F1-F5, 17-21 F6-F10, 23 F11, 24 F12. 0: no such key.
    static const unsigned char tilde_codes[25] = {
        0,  71, 82, 83, 79, 73, 81, 71, 79, 0, 0,   59,  60,
        61, 62, 63, 0,  64, 65, 66, 67, 68, 0, 133, 134,
    };
    int code;
    if (c == '~')
        code = param[0] < 25 ? tilde_codes[param[0]] : 0;
    else
        code = letter_code(c);  // a broken sequence (TIMED_OUT, KEY_END) names none
    // The modifier, 1 + Shift 1 + Alt 2 + Ctrl 4: 3, 4, 7 and 8 hold Alt.
    int modifier = param[1];
    if (code && (alt || modifier == 3 || modifier == 4 || modifier == 7 || modifier == 8))
        return with_alt(code);
    return code ? code : OTHER_KEY;
}

// The PC's second code for Alt and the key that sent `c` after Escape.
int alt_code(int c)
{
    // Alt and a key of the main block gives its scan code; the rows of the
    // keyboard, each from the code of its first key. Alt and a digit, - or =
    // has codes of its own.
    static const struct {
        int first;
        const char *keys;
    } rows[] = {
        {16, "qwertyuiop[]"}, {30, "asdfghjkl;'`"}, {43, "\\zxcvbnm,./"}, {120, "1234567890-="}};
    if (c >= 'A' && c <= 'Z')
        c += 'a' - 'A';
    for (const auto &row : rows)
        for (int k = 0; row.keys[k]; ++k)
            if (row.keys[k] == c)
                return row.first + k;
    switch (c) {
    case 8:
    case 127: return 14;  // Backspace
    case '\r':
    case '\n': return 28;  // Enter
    case '\t': return 165;
    default: return OTHER_KEY;
    }
}

// The second code for Escape followed by `next`: a cursor or function key's
// sequence, or Alt and a key, which terminals send as Escape and that key.
int escape_code(int next)
{
    if (next == '[' || next == 'O')
        return sequence_code(next == 'O', false);
    if (next == ESC) {
        int c = terminal_byte(ESC_WAIT_MS);
        if (c < 0)
            return 1;  // Alt and Escape
        if (c == '[' || c == 'O')
            return sequence_code(c == 'O', true);
        read_rest_of_character(c);
        return OTHER_KEY;
    }
    read_rest_of_character(next);
    return alt_code(next);
}

}  // namespace

bool input_is_keyboard()
{
    return isatty(STDIN_FILENO) == 1;
}

// A key from the terminal, its whole escape sequence or character read, so
// that nothing of it is left behind to spill into the shell.
int keyboard_key(int *second)
{
    if (!enter_keymode())
        return KEY_END;
    int key = terminal_byte(-1);
    if (key == 0) {
        *second = 3;  // Control-Space, or Control-@, as on a PC
    } else if (key == ESC) {
        int next = terminal_byte(ESC_WAIT_MS);
        if (next >= 0) {
            *second = escape_code(next);
            key = 0;
        }
    } else {
        read_rest_of_character(key);
    }
    leave_keymode();
    return key;
}

std::size_t input_read(char *buf, std::size_t size)
{
    for (;;) {
        ssize_t got = read(STDIN_FILENO, buf, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);  // 0: end of file, or ^D at a terminal
        if (errno == EINTR)
            continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_readable())
            continue;
        return 0;  // EIO after a hangup, ...
    }
}

void clear_screen()
{
    if (isatty(STDOUT_FILENO) == 1)
        console_print("\033[H\033[2J");  // cursor home, erase the screen
}
