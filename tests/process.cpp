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

// In the child: becomes `argv`, or ends with 127. The sanitizers' settings,
// where the tests run under them, go to the program whatever `env` says.
[[noreturn]] void become(const Strings &argv, Strings env, const std::string &dir)
{
    if (!dir.empty() && chdir(dir.c_str()) != 0)
        _exit(127);
    for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char *value = getenv(name))
            env.push_back(std::string(name) + "=" + value);
    std::vector<char *> args = c_strings(argv), vars = c_strings(env);
    execve(args[0], args.data(), vars.data());
    _exit(127);
}

int status_of(int wstatus)
{
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

}  // namespace

Outcome run(const Strings &argv, const std::string &input, const Strings &env,
            const std::string &dir)
{
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
        fail("pipe");
    pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        become(argv, env, dir);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    signal(SIGPIPE, SIG_IGN);  // the child may end before it has read all

    Outcome result{};
    std::size_t sent = 0;
    if (input.empty())
        close(in[1]), in[1] = -1;
    while (out[0] >= 0 || err[0] >= 0) {
        pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
        if (poll(fds, 3, 10000) <= 0)
            fail("poll: child neither wrote nor ended");
        char block[4096];
        for (int k = 0; k < 2; ++k) {
            if (!fds[k].revents)
                continue;
            ssize_t got = read(fds[k].fd, block, sizeof block);
            if (got > 0) {
                (k == 0 ? result.out : result.err).append(block, static_cast<std::size_t>(got));
            } else {
                close(fds[k].fd);
                (k == 0 ? out[0] : err[0]) = -1;
            }
        }
        if (fds[2].revents) {
            ssize_t put = write(in[1], input.data() + sent, input.size() - sent);
            if (put > 0)
                sent += static_cast<std::size_t>(put);
            if (put < 0 || sent == input.size())
                close(in[1]), in[1] = -1;
        }
    }
    if (in[1] >= 0)
        close(in[1]);
    int wstatus;
    if (waitpid(pid, &wstatus, 0) != pid)
        fail("waitpid");
    result.status = status_of(wstatus);
    return result;
}

Terminal::Terminal(const Strings &argv, const Strings &env, const std::string &dir)
{
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        fail("openpty");
    initial = settings();
    int report[2];  // the leader tells us the program's pid through this
    if (pipe(report) != 0)
        fail("pipe");
    leader = fork();
    if (leader < 0)
        fail("fork");
    if (leader == 0) {
        // The session leader, as a shell: the program runs in a process group
        // of its own in the foreground, so that stop signals work as at a
        // real terminal (they are discarded in an orphaned group).
        close(report[0]);
        close(master);  // only we hold it, so that closing it hangs the line up
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        int go[2];
        if (pipe(go) != 0)
            _exit(127);
        pid_t program = fork();
        if (program == 0) {
            char byte;
            close(go[1]);
            if (read(go[0], &byte, 1) != 1)  // until it is in the foreground
                _exit(127);
            close(go[0]);
            for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTOU})  // as a shell starts a job
                signal(sig, SIG_DFL);
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            close(slave);
            become(argv, env, dir);
        }
        setpgid(program, program);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(slave, program);
        if (write(go[1], "g", 1) != 1 || write(report[1], &program, sizeof program) < 0)
            _exit(127);
        int wstatus;
        while (waitpid(program, &wstatus, 0) < 0 && errno == EINTR) {}
        _exit(status_of(wstatus));
    }
    close(report[1]);
    if (read(report[0], &pid, sizeof pid) != sizeof pid)
        fail("read the program's pid");
    close(report[0]);
}

Terminal::~Terminal()
{
    if (leader > 0) {
        kill(pid, SIGKILL);
        waitpid(leader, nullptr, 0);
    }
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
    if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        fail("write to the terminal");
}

bool Terminal::shows(const std::string &text, std::string (*view)(const std::string &))
{
    auto seen = [&] { return (view ? view(screen) : screen).find(text) != std::string::npos; };
    for (auto until = Clock::now() + PATIENCE; Clock::now() < until; pump(20))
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

bool Terminal::awaits_key()
{
    for (auto until = Clock::now() + PATIENCE; Clock::now() < until; pump(10))
        if (!(settings().c_lflag & ICANON))
            return true;
    return false;
}

bool Terminal::is_line_mode()
{
    for (auto until = Clock::now() + PATIENCE; Clock::now() < until; pump(10))
        if ((settings().c_lflag & (ICANON | ECHO)) == (ICANON | ECHO))
            return true;
    return false;
}

bool Terminal::still_running(int ms)
{
    pump(ms);
    int wstatus;
    return waitpid(leader, &wstatus, WNOHANG) == 0;
}

bool Terminal::stops()
{
    // The program is the leader's child, not ours: its state is in /proc.
    for (auto until = Clock::now() + PATIENCE; Clock::now() < until; pump(10)) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::size_t paren = text.rfind(')');
        if (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'T')
            return true;
    }
    return false;
}

int Terminal::finish()
{
    for (auto until = Clock::now() + PATIENCE; Clock::now() < until; pump(10)) {
        int wstatus;
        if (waitpid(leader, &wstatus, WNOHANG) == leader) {
            leader = -1;
            pump(50);
            return status_of(wstatus);
        }
    }
    return -1;
}

std::string Terminal::leftover()
{
    termios t = settings();
    t.c_lflag &= ~ICANON;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(slave, TCSANOW, &t) != 0)
        fail("tcsetattr");
    std::string left;
    char block[256];
    ssize_t got;
    while ((got = read(slave, block, sizeof block)) > 0)
        left.append(block, static_cast<std::size_t>(got));
    return left;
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
