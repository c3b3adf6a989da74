// The web page's line discipline (src/web/line.cpp) against Linux's own, a
// pseudo-terminal's in the same settings: generated typing, from fixed
// seeds, echoes the same bytes, and the program's reads of it in line mode,
// in key mode, and in line mode again after bytes typed in key mode, give
// the same bytes.
#include <cerrno>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "line.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string screen;  // what the model's terminal has shown

void show(const char *data, std::size_t size)
{
    screen.append(data, size);
}

// A pseudo-terminal in a UTF-8 terminal's usual settings, the program's end
// of it (the slave) read without waiting.
class Pty {
public:
    Pty()
    {
        if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty");
        termios t;
        tcgetattr(slave, &t);
        t.c_iflag |= IUTF8;
        line_mode = t;
        key_mode = t;
        key_mode.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
        key_mode.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP | INPCK | PARMRK);
        key_mode.c_cc[VMIN] = 1;
        key_mode.c_cc[VTIME] = 0;
        set(false);
        fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
    }
    ~Pty()
    {
        close(master);
        close(slave);
    }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    void set(bool key) { tcsetattr(slave, TCSANOW, key ? &key_mode : &line_mode); }

    void type(const std::string &bytes)
    {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    void output(const std::string &bytes)
    {
        ASSERT_EQ(write(slave, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // All the terminal has shown, once it has shown `size` bytes, or 2 s on.
    std::string shown(std::size_t size)
    {
        for (auto until = Clock::now() + std::chrono::seconds(2);
             seen.size() < size && Clock::now() < until;) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 20) > 0)
                take();
        }
        pollfd p{master, POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && take()) {}
        return seen;
    }

    // The terminal holds `count` bytes for the program, within 2 s.
    bool holds(std::size_t count)
    {
        int held = -1;
        for (auto until = Clock::now() + std::chrono::seconds(2); Clock::now() < until;) {
            if (ioctl(slave, FIONREAD, &held) == 0 && static_cast<std::size_t>(held) == count)
                return true;
            pollfd p{master, POLLIN, 0};
            poll(&p, 1, 5);  // a moment for the terminal to take what was typed
        }
        return false;
    }

    // One read(2) of `size` bytes by the program; "" when it would wait
    // (EAGAIN), and `ended` when it gives 0.
    std::string read_once(std::size_t size, bool *ended)
    {
        std::string buf(size, '\0');
        ssize_t got = read(slave, &buf[0], size);
        *ended = got == 0;
        return got > 0 ? buf.substr(0, static_cast<std::size_t>(got)) : "";
    }

private:
    bool take()
    {
        char buf[4096];
        ssize_t got = read(master, buf, sizeof buf);
        if (got <= 0)
            return false;
        seen.append(buf, static_cast<std::size_t>(got));
        return true;
    }

    int master = -1, slave = -1;
    termios line_mode{}, key_mode{};
    std::string seen;
};

// A stretch of typing: printable bytes and blanks, UTF-8 letters, the line's
// editing keys, line ends, control characters and escape sequences, the
// signal keys (the pseudo-terminal has no process group to signal: it flushes
// and echoes as for one), ^S always followed by ^Q, and at times a line
// longer than the terminal holds. It ends in a letter, whose echo says that
// the terminal has taken all before it.
std::string typing(std::mt19937 &rng, bool long_runs = true)
{
    static const std::string pieces[] = {"1",
                                         "25",
                                         "x",
                                         " ",
                                         "  ",
                                         "\t",
                                         "\x7f",
                                         "\x7f\x7f",
                                         "\x15",
                                         "\x17",
                                         "\x16\x03",
                                         "\x16\x7f",
                                         "\x12",
                                         "\x04",
                                         "\r",
                                         "\n",
                                         "\x1b[A",
                                         "\x1bOP",
                                         "\xc3\xa9",
                                         "\x03",
                                         "\x1c",
                                         "\x1a",
                                         "\x01",
                                         "_a",
                                         "-",
                                         "\xe2\x82\xac",
                                         "\x13\x39\x11",
                                         std::string(1, '\0')};
    std::string text;
    for (int n = 1 + static_cast<int>(rng() % 14); n > 0; --n)
        text += pieces[rng() % (sizeof pieces / sizeof *pieces)];
    // Now and then a line longer than the terminal holds, last: erased whole
    // (^U, ^W), its echo would be more than Linux keeps for a terminal that
    // is slow to show it, and what it drops depends on that terminal's pace.
    if (long_runs && rng() % 10 == 0)
        text += std::string(3000 + rng() % 3000, '7') + (rng() % 2 ? "\r" : "\x7f");
    return text + "z";
}

TEST(WebLine, TypingEchoesAndReadsAsAtALinuxTerminal)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        screen.clear();
        Line line(show);
        Pty pty;
        // Output first, at times, so that a tab's erasure starts from a column of its own.
        for (int round = 0; round < 3; ++round) {
            if (rng() % 2) {
                const std::string text =
                    std::string("ab\tc", 1 + rng() % 4) + (rng() % 2 ? "\n" : "");
                ASSERT_TRUE(line.write(text.data(), text.size()));
                pty.output(text);
            }
            const std::string typed = typing(rng);
            SCOPED_TRACE(::testing::PrintToString(typed));
            // Typed bytes wait while the terminal has no room for them (whole
            // lines fill it), until reads make room.
            std::string waiting;
            auto feed = [&] {
                std::size_t k = 0;
                for (; k < waiting.size() && line.has_room(); ++k)
                    line.type(static_cast<unsigned char>(waiting[k]));
                waiting.erase(0, k);
            };
            // A signal's key flushes what the terminal has not yet shown:
            // what comes before it is typed, and shown, first.
            for (std::size_t from = 0, to; from < typed.size(); from = to) {
                to = typed.find_first_of("\x03\x1c\x1a", from + 1);
                if (to == std::string::npos)
                    to = typed.size();
                if (!waiting.empty())
                    break;  // the rest waits: the reads below make room
                waiting = typed.substr(from, to - from);
                feed();
                pty.type(typed.substr(from, to - from));
                ASSERT_EQ(pty.shown(screen.size()), screen);
            }

            // The program reads what the terminal holds, at most `count`
            // reads of it, in the mode in force, and both give the same.
            auto reads = [&](bool key, int count) {
                for (int k = 0; k < count; ++k) {
                    const std::size_t size = rng() % 3 ? 4096 : 1 + rng() % 4;
                    bool ended = false;
                    const std::string got = pty.read_once(size, &ended);
                    std::string model;
                    bool model_ended = false;
                    if (line.readable()) {
                        std::string buf(size, '\0');
                        const std::size_t n = line.read(&buf[0], size);
                        if (n != Line::NOTHING) {
                            model = buf.substr(0, n);
                            model_ended = n == 0;
                        }
                    }
                    ASSERT_EQ(got, model) << (key ? "key mode" : "line mode") << ", read " << k;
                    ASSERT_EQ(ended, model_ended) << (key ? "key mode" : "line mode");
                    if (!waiting.empty()) {
                        // The read made room: the terminal takes what waited.
                        feed();
                        ASSERT_EQ(pty.shown(screen.size()), screen);
                    }
                    if (got.empty() && !ended && !line.readable())
                        break;
                }
            };
            auto set_mode = [&](bool key) {
                line.set_key_mode(key);
                pty.set(key);
            };
            // Whole lines, some in parts; then in key mode the rest, as it
            // is, and more typed there, of which a part is read before line
            // mode comes back: what is left is then one line.
            reads(false, 50);
            ASSERT_EQ(waiting, "") << "all typed taken before key mode";
            set_mode(true);
            // Only what fits in the terminal's 4 KiB: the rest would wait
            // for the reads, and be taken in whatever mode is then in force.
            const std::string raw = typing(rng, false);
            if (line.held_bytes() + raw.size() + 1 < 4096) {
                for (char c : raw)
                    line.type(static_cast<unsigned char>(c));
                pty.type(raw);
                ASSERT_TRUE(pty.holds(line.held_bytes())) << ::testing::PrintToString(raw);
            }
            reads(true, static_cast<int>(rng() % 3));
            set_mode(false);
            reads(false, 50);
            set_mode(true);
            reads(true, 50);
            line.set_key_mode(false);
            pty.set(false);
        }
    }
}

}  // namespace
