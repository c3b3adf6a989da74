// Runs the programs under test as a user would: through pipes, or at a
// pseudo-terminal, with the environment and directory the test gives.
#pragma once

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>
#include <termios.h>

using Strings = std::vector<std::string>;

struct Outcome {
    std::string out, err;
    int status;  // the exit status 0..255, or 128 + the signal that ended it
};

// Runs `argv` with `input` as its whole standard input, until it ends (not
// until its output pipes close: a process it starts may keep them). `env` is
// the whole environment; `dir` the working directory (empty: this one).
// Throws, after killing it, if it neither writes nor ends for `patience`.
Outcome run(const Strings &argv, const std::string &input, const Strings &env = {},
            const std::string &dir = "",
            std::chrono::milliseconds patience = std::chrono::seconds(10));

// How a program starts at its terminal.
struct TerminalStart {
    bool background = false;  // as with `&`: its session leader keeps the terminal
    // As under setsid(1): a session of its own, in which the terminal, its
    // standard input and output, is not its controlling terminal.
    bool own_session = false;
    std::vector<int> ignored;  // signals it starts with ignored; the others at their default
    // Changes the terminal's settings before it starts (`initial` is as they were).
    void (*settings)(termios &) = nullptr;
};

// A program at a terminal of its own, in the foreground of the terminal's
// session unless it is started in the background.
class Terminal {
public:
    explicit Terminal(const Strings &argv, const Strings &env = {}, const std::string &dir = "",
                      const TerminalStart &start = {});
    ~Terminal();
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;

    // As typed at the keyboard. Throws if the program takes none of them for 5 s
    // while the terminal can hold no more.
    void type(const std::string &keys);
    // The output so far holds `text`, within `ms` (5 s); as seen through `view`, if given.
    bool shows(const std::string &text, std::string (*view)(const std::string &) = nullptr,
               int ms = 5000);
    // In key mode, within 5 s: a byte at a time (no ICANON, VMIN 1, VTIME 0),
    // unseen (no ECHO), and every control key a key (no ISIG, IEXTEN, IXON,
    // BRKINT, and CR and LF as they come: no ICRNL, INLCR, IGNCR), and each byte
    // as it comes (no ISTRIP, INPCK, PARMRK).
    bool awaits_key();
    bool is_raw();        // input is a byte at a time (no ICANON), within 5 s
    bool is_line_mode();  // input is canonical and echoing, within 5 s
    bool stops();         // stopped by a signal, within 5 s
    // Asleep, in a read as like as not, within 5 s: continued, it has run its
    // handlers by then.
    bool sleeps();
    // The program's exit status as in Outcome, within 5 s; else -1, and the
    // program is killed, so that a test of one that hangs fails at once.
    int finish();
    // Unread input, after finish(). Throws, rather than wait, while another
    // process is reading the terminal.
    std::string leftover();
    // Bytes the program has read so far, from any file; 0 once it has ended.
    unsigned long long bytes_read() const;
    // bytes_read() reaches `total`, within 5 s.
    bool has_read(unsigned long long total) const;
    // Waits for what is typed next, within 5 s: asleep, with nothing the
    // terminal holds that it could read (in line mode, a line not yet ended
    // cannot be), its mode that of its next read. False if it has ended, or
    // does not come to wait by then.
    bool waits_for_input();
    // Has read `total` bytes, all that was typed as like as not, and then
    // sleeps, within 5 s: it waits for more, and has not ended.
    bool has_read_and_sleeps(unsigned long long total);
    // As if the line dropped: the program's process group gets SIGHUP (and
    // SIGCONT, if stopped), as its shell passes it on, then our ends close.
    void hang_up();
    // As `fg` does: the terminal goes to the program's process group, which is then continued.
    void to_foreground();
    // Puts `t` in force, as a shell puts its own settings back when a job stops.
    void set_settings(const termios &t);
    // Sets O_NONBLOCK on the terminal, shared with the program, as a program may leave it.
    void set_nonblocking();
    termios settings() const;

    termios initial{};   // the settings before the program started
    pid_t pid = -1;      // the program's
    std::string screen;  // all output so far, line ends as the terminal sends them (CR LF)

private:
    void pump(int ms);
    bool soon(const std::function<bool()> &holds);  // `holds` is or becomes true within 5 s
    bool has_ended();         // the program has ended (its status is waiting in `reports`)
    char state() const;       // the program's state as /proc gives it: 'T' stopped, 'S' asleep, ...
    bool is_stopped() const;  // the program is stopped by a signal
    int master = -1, slave = -1;
    pid_t leader = -1;  // the session leader, a shell's stand-in
    int reports = -1;   // from the leader: the program's pid, then its wait status
    int orders = -1;    // to the leader: 'f' for to_foreground()
    int status = -1;    // what finish() gave
};

// How the harness itself handles `sig`, which each program it runs starts
// with: SIGPIPE as it was before the harness came to ignore it.
struct sigaction own_disposition(int sig);

// A signal that the system also sends for a fault of the code that runs
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP). qemu-user, which runs another
// processor's programs here, at times takes one sent by kill() for a fault of
// the code it emulates, and the program then ends by another (SIGILL has
// been seen ending as SIGSEGV): the suites leave these out under it.
bool is_fault_signal(int sig);

// A new, empty directory under the system's temporary one; "" if none can be made.
std::string make_temp_dir(const std::string &name);

// All of a file's bytes; "" if it cannot be read.
std::string file_text(const std::string &path);

// The same terminal settings, field by field.
bool same_settings(const termios &a, const termios &b);

// `text` with each LF as the terminal puts it out: CR LF.
std::string crlf(const std::string &text);

// Bytes as hexadecimal digits, two a byte, and back.
std::string to_hex(const std::string &bytes);
std::string from_hex(const std::string &hex);
