#include "process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PATIENCE = std::chrono::seconds(5);

[[noreturn]] void fail(const std::string &what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::vector<char *> c_strings(const Strings &strings)
{
    std::vector<char *> out;
    for (const std::string &s : strings)
        out.push_back(const_cast<char *>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

// SIGPIPE as the harness had it before it ignored it: every child gets it
// back. The first call ignores it in the harness, for good.
const struct sigaction &own_sigpipe()
{
    static const struct sigaction own = [] {
        struct sigaction was {
        }, ignore{};
        ignore.sa_handler = SIG_IGN;
        if (sigaction(SIGPIPE, &ignore, &was) != 0)
            fail("sigaction SIGPIPE");
        return was;
    }();
    return own;
}

// In the child: becomes `argv`, or ends with 127. The sanitizers' settings,
// where the tests run under them, go to the program whatever `env` says.
[[noreturn]] void become(const Strings &argv, Strings env, const std::string &dir)
{
    if ((!dir.empty() && chdir(dir.c_str()) != 0)
        || sigaction(SIGPIPE, &own_sigpipe(), nullptr) != 0)
        _exit(127);
    for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char *value = getenv(name))
            env.push_back(std::string(name) + "=" + value);
    std::vector<char *> args = c_strings(argv), vars = c_strings(env);
    execve(args[0], args.data(), vars.data());
    _exit(127);
}

// In the child: `fd` becomes `target`, open across exec.
void give(int fd, int target)
{
    if (fd == target ? fcntl(fd, F_SETFD, 0) != 0 : dup2(fd, target) != target)
        _exit(127);
}

int status_of(int wstatus)
{
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

}  // namespace

struct sigaction own_disposition(int sig)
{
    struct sigaction now {};
    if (sig == SIGPIPE)
        return own_sigpipe();
    if (sigaction(sig, nullptr, &now) != 0)
        fail("sigaction " + std::to_string(sig));
    return now;
}

Outcome run(const Strings &argv, const std::string &input, const Strings &env,
            const std::string &dir, std::chrono::milliseconds patience)
{
    // Close-on-exec, so that the pipes of one run do not leak into another
    // program; dup2 clears it on the child's own ends.
    own_sigpipe();  // the child may end before it has read all
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        fail("pipe");
    pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        give(in[0], 0);
        give(out[1], 1);
        give(err[1], 2);
        become(argv, env, dir);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Our ends never block: a child that writes much before it reads, or
    // leaves its output pipes to a process of its own, cannot hold us up.
    for (int fd : {in[1], out[0], err[0]})
        if (fcntl(fd, F_SETFL, O_NONBLOCK) != 0)
            fail("fcntl O_NONBLOCK");

    Outcome result{};
    std::string *sinks[2] = {&result.out, &result.err};
    int sources[2] = {out[0], err[0]};
    // Reads what the pipe holds now; false at its end.
    auto take = [&](int k) {
        char block[4096];
        ssize_t got;
        while ((got = read(sources[k], block, sizeof block)) > 0)
            sinks[k]->append(block, static_cast<std::size_t>(got));
        if (got < 0 && errno != EAGAIN && errno != EINTR)
            fail("read from " + argv[0]);
        return got != 0;
    };
    std::size_t sent = 0;
    if (input.empty())
        close(in[1]), in[1] = -1;
    int wstatus = 0;
    // The child's end, not the pipes' end, ends the run: a service the child
    // starts (Wine's) may hold them open long after it. Waits are in steps of
    // 5 ms, the longest a run waits after its child has ended.
    auto quiet_since = Clock::now();
    for (;;) {
        pid_t ended = waitpid(pid, &wstatus, WNOHANG);
        if (ended == pid)
            break;
        if (ended < 0 && errno != EINTR)
            fail("waitpid " + argv[0]);
        pollfd fds[3] = {{sources[0], POLLIN, 0}, {sources[1], POLLIN, 0}, {in[1], POLLOUT, 0}};
        int ready = poll(fds, 3, 5);
        if (ready < 0 && errno != EINTR)
            fail("poll");
        if (ready > 0) {
            quiet_since = Clock::now();
        } else if (Clock::now() - quiet_since > patience) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            for (int fd : {in[1], sources[0], sources[1]})
                if (fd >= 0)
                    close(fd);
            throw std::runtime_error(argv[0] + " neither wrote nor ended within "
                                     + std::to_string(patience.count()) + " ms");
        }
        for (int k = 0; k < 2; ++k)
            if (fds[k].revents && !take(k))
                close(sources[k]), sources[k] = -1;
        if (fds[2].revents) {
            ssize_t put = write(in[1], input.data() + sent, input.size() - sent);
            if (put > 0)
                sent += static_cast<std::size_t>(put);
            if ((put < 0 && errno != EAGAIN && errno != EINTR) || sent == input.size())
                close(in[1]), in[1] = -1;
        }
    }
    // All the child wrote is in the pipes by now.
    for (int k = 0; k < 2; ++k)
        if (sources[k] >= 0) {
            take(k);
            close(sources[k]);
        }
    if (in[1] >= 0)
        close(in[1]);
    result.status = status_of(wstatus);
    return result;
}

Terminal::Terminal(const Strings &argv, const Strings &env, const std::string &dir,
                   const TerminalStart &start)
{
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        fail("openpty");
    if (fcntl(master, F_SETFL, O_NONBLOCK) != 0)  // so that type() waits only as long as it will
        fail("fcntl O_NONBLOCK");
    // As `stty sane` leaves a terminal: a break is SIGINT. Key mode must clear it.
    termios sane = settings();
    sane.c_iflag |= BRKINT;
    set_settings(sane);
    initial = settings();
    if (start.settings) {
        termios t = initial;
        start.settings(t);
        set_settings(t);
    }
    own_sigpipe();  // before the fork, so that the program gets the harness's own
    int report[2];  // the leader tells us the program's pid, then its wait status
    int order[2];   // we tell the leader what to do as a shell
    if (pipe2(report, O_CLOEXEC) != 0 || pipe2(order, O_CLOEXEC) != 0)
        fail("pipe");
    const pid_t harness = getpid();
    leader = fork();
    if (leader < 0)
        fail("fork");
    if (leader == 0) {
        // Killed with the harness, the program after it, and holding none of
        // the harness's output: a test killed from outside (by ctest's
        // timeout) leaves neither behind, nor ctest waiting on its pipes.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != harness || dup2(slave, 1) != 1
            || dup2(slave, 2) != 2)
            _exit(127);
        // The session leader, as a shell: the program runs in a process group
        // of its own in the foreground, so that stop signals work as at a
        // real terminal (they are discarded in an orphaned group).
        close(report[0]);
        close(order[1]);
        close(master);  // only we hold it, so that closing it hangs the line up
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        int go[2];
        if (pipe(go) != 0)
            _exit(127);
        pid_t program = fork();
        if (program < 0)
            _exit(127);
        if (program == 0) {
            char byte;
            close(go[1]);
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0  // the leader's death ends the read below
                || read(go[0], &byte, 1) != 1)         // until it is in the foreground
                _exit(127);
            close(go[0]);
            if (start.own_session && setsid() < 0)
                _exit(127);
            for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTOU})  // as a shell starts a job
                signal(sig, SIG_DFL);
            for (int sig : start.ignored)
                signal(sig, SIG_IGN);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            close(slave);
            become(argv, env, dir);
        }
        // A hang-up sends SIGHUP to the session leader, which must outlive
        // the program to report how it ended; hang_up() passes SIGHUP on to
        // the program, as a shell does. The program keeps the disposition
        // it was given.
        signal(SIGHUP, SIG_IGN);
        signal(SIGTTOU, SIG_IGN);
        if (!start.own_session)  // else it makes its own group, which must not be one yet
            setpgid(program, program);
        if (!start.background && !start.own_session)
            tcsetpgrp(slave, program);
        if (write(go[1], "g", 1) != 1 || write(report[1], &program, sizeof program) < 0)
            _exit(127);
        // Until the program ends, it takes orders every 10 ms.
        int wstatus;
        pollfd p{order[0], POLLIN, 0};
        for (pid_t ended; (ended = waitpid(program, &wstatus, WNOHANG)) != program;) {
            if (ended < 0 && errno != EINTR)
                _exit(127);
            if (poll(&p, 1, 10) <= 0)
                continue;
            char what = 0;
            if (read(p.fd, &what, 1) != 1)
                p.fd = -1;  // no more orders: poll() only waits
            else if (what == 'f' && tcsetpgrp(slave, program) == 0)
                kill(-program, SIGCONT);
        }
        _exit(write(report[1], &wstatus, sizeof wstatus) == sizeof wstatus ? 0 : 127);
    }
    close(report[1]);
    close(order[0]);
    reports = report[0];
    orders = order[1];
    if (read(reports, &pid, sizeof pid) != sizeof pid)
        fail("read the program's pid");
}

Terminal::~Terminal()
{
    if (leader > 0) {
        kill(pid, SIGKILL);
        waitpid(leader, nullptr, 0);
    }
    close(reports);
    close(orders);
    close(master);
    close(slave);
}

void Terminal::pump(int ms)
{
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, ms) > 0) {
        char block[4096];
        ssize_t got = read(master, block, sizeof block);
        if (got <= 0)
            return;
        screen.append(block, static_cast<std::size_t>(got));
        ms = 0;
    }
}

void Terminal::type(const std::string &keys)
{
    // The terminal holds some KiB that the program has not read; beyond that
    // a write waits for it to read, 5 s at the most, its output taken
    // meanwhile so that a program that writes as it reads goes on.
    std::size_t sent = 0;
    for (auto until = Clock::now() + PATIENCE; sent < keys.size();) {
        ssize_t put = write(master, keys.data() + sent, keys.size() - sent);
        if (put > 0) {
            sent += static_cast<std::size_t>(put);
            until = Clock::now() + PATIENCE;
        } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
            fail("write to the terminal");
        } else if (Clock::now() > until) {
            throw std::runtime_error("the program took none of the keys typed for 5 s, "
                                     + std::to_string(keys.size() - sent) + " bytes still to type");
        } else {
            pump(1);
        }
    }
}

bool Terminal::shows(const std::string &text, std::string (*view)(const std::string &), int ms)
{
    auto seen = [&] { return (view ? view(screen) : screen).find(text) != std::string::npos; };
    for (auto until = Clock::now() + std::chrono::milliseconds(ms); Clock::now() < until; pump(20))
        if (seen())
            return true;
    return seen();
}

termios Terminal::settings() const
{
    termios t{};
    if (tcgetattr(slave, &t) != 0)
        fail("tcgetattr");
    return t;
}

bool Terminal::soon(const std::function<bool()> &holds)
{
    for (auto until = Clock::now() + PATIENCE; Clock::now() < until; pump(10))
        if (holds())
            return true;
    return false;
}

bool Terminal::awaits_key()
{
    return soon([this] {
        termios t = settings();
        return !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN))
               && !(t.c_iflag & (IXON | BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | PARMRK))
               && t.c_cc[VMIN] == 1 && t.c_cc[VTIME] == 0;
    });
}

bool Terminal::is_raw()
{
    return soon([this] { return !(settings().c_lflag & ICANON); });
}

bool Terminal::is_line_mode()
{
    return soon([this] { return (settings().c_lflag & (ICANON | ECHO)) == (ICANON | ECHO); });
}

bool Terminal::has_ended()
{
    pollfd p{reports, POLLIN, 0};
    return leader < 0 || poll(&p, 1, 0) > 0;
}

char Terminal::state() const
{
    // The program is the leader's child, not ours: its state is in /proc. It
    // may be reaped while this reads it: getline then fails quietly (an
    // istreambuf_iterator would throw), and the state is none ('\0').
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    std::size_t paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() ? text[paren + 2] : '\0';
}

bool Terminal::is_stopped() const
{
    return state() == 'T';
}

unsigned long long Terminal::bytes_read() const
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string field;
    unsigned long long count = 0;
    while (io >> field >> count)
        if (field == "rchar:")
            return count;
    return 0;
}

bool Terminal::has_read(unsigned long long total) const
{
    // In steps of a millisecond: a test may have to type on within a key's wait.
    for (auto until = Clock::now() + PATIENCE; Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(1)))
        if (bytes_read() >= total)
            return true;
    return false;
}

bool Terminal::waits_for_input()
{
    // In steps of a millisecond, as has_read(): a slow link's next bytes come
    // as soon as the last are taken. poll() first has the terminal take in
    // all that was typed, so that bytes still on their way count as held.
    for (auto until = Clock::now() + PATIENCE; Clock::now() < until; pump(1)) {
        if (has_ended())
            return false;
        pollfd p{slave, POLLIN, 0};
        int ready = poll(&p, 1, 0);
        if (ready < 0)
            fail("poll the terminal");
        if (ready == 0 && state() == 'S')
            return true;
    }
    return false;
}

bool Terminal::has_read_and_sleeps(unsigned long long total)
{
    return has_read(total) && sleeps();
}

bool Terminal::stops()
{
    return soon([this] { return is_stopped(); });
}

bool Terminal::sleeps()
{
    return soon([this] { return state() == 'S'; });
}

int Terminal::finish()
{
    if (leader < 0)
        return status;
    auto until = Clock::now() + PATIENCE;
    while (!has_ended() && Clock::now() < until)
        pump(10);
    const bool hung = !has_ended();
    if (hung && kill(pid, SIGKILL) != 0)
        fail("kill the program");
    // Its leader reports its end within a round of 10 ms.
    pollfd p{reports, POLLIN, 0};
    int wstatus;
    if (poll(&p, 1, 5000) == 0)
        errno = ETIMEDOUT;
    if (!p.revents || read(reports, &wstatus, sizeof wstatus) != sizeof wstatus)
        fail("read the program's status from its session leader");
    waitpid(leader, nullptr, 0);
    leader = -1;
    pump(50);
    return status = hung ? -1 : status_of(wstatus);
}

std::string Terminal::leftover()
{
    termios t = settings();
    t.c_lflag &= ~ICANON;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(slave, TCSANOW, &t) != 0)
        fail("tcsetattr");
    // A descriptor of our own that does not block: a read of the terminal
    // waits, whatever VMIN says, while another is under way (a process the
    // program left, still reading), and this one fails at once instead.
    char name[64];
    if (ptsname_r(master, name, sizeof name) != 0)
        fail("ptsname");
    int fd = open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail("open " + std::string(name));
    std::string left;
    char block[256];
    ssize_t got;
    while ((got = read(fd, block, sizeof block)) > 0)
        left.append(block, static_cast<std::size_t>(got));
    int was = errno;
    close(fd);
    if (got < 0) {
        errno = was;
        fail("read what is left at the terminal");
    }
    return left;
}

void Terminal::to_foreground()
{
    if (write(orders, "f", 1) != 1)
        fail("tell the session leader to bring the program to the foreground");
}

void Terminal::set_settings(const termios &t)
{
    if (tcsetattr(slave, TCSANOW, &t) != 0)
        fail("tcsetattr");
}

// The program's standard input is the same open file description as ours.
void Terminal::set_nonblocking()
{
    int flags = fcntl(slave, F_GETFL);
    if (flags < 0 || fcntl(slave, F_SETFL, flags | O_NONBLOCK) != 0)
        fail("fcntl O_NONBLOCK");
}

void Terminal::hang_up()
{
    pump(50);
    // The shell's SIGHUP comes first, then the line's end of file: the other
    // way round the program could end on the failing read before the signal
    // reached it, and a test could not tell which of the two it answered.
    if (kill(-pid, SIGHUP) != 0 || (is_stopped() && kill(-pid, SIGCONT) != 0))
        fail("kill the program's process group");
    close(master);
    close(slave);
    master = slave = -1;
}

std::string make_temp_dir(const std::string &name)
{
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name + ".XXXXXX";
    return mkdtemp(&pattern[0]) ? pattern : "";
}

std::string file_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool same_settings(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag
           && a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0
           && cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string crlf(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool is_fault_signal(int sig)
{
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP;
}

std::string to_hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

std::string from_hex(const std::string &hex)
{
    std::string bytes;
    for (std::size_t k = 0; k + 1 < hex.size(); k += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16));
    return bytes;
}
