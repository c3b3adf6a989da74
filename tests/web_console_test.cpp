// kalvont over the web page's platform (src/web/), built for this machine
// with a page of the test's own in place of the browser's, against the POSIX
// kalvont at a pseudo-terminal: generated typing, from fixed seeds, given to
// both in the same pieces at the same points of the dialogue, shows the same
// bytes, echo and all, and ends with the same status. Each run is a process
// of its own, so that the platform's and the console's state start anew.
//
// The page here types a piece only when the program waits for as long as it
// takes; it notes what the screen then shows, and the POSIX program is given
// the piece once it has shown that too. A piece comes whole, as a paste does,
// to both: a line and what is typed ahead after it, a key and what follows.
// A piece is cut around ^C, ^\ and ^Z, which flush what a terminal has not
// yet shown, and ^S, which holds it: a person typing sees what came before
// them; and once a signal has ended the run, nothing more is typed.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "page.h"
#include "process.h"

int kalvont_main(int argc, char **argv);  // kalvont's main, renamed for this build

namespace {

// The keys a piece is cut before and after: ^C, ^\ and ^Z, which flush what
// a terminal has not yet shown, and ^S, which holds it.
constexpr const char STOPPERS[] = "\x03\x1c\x1a\x13";

struct Ended {
    int status;
};

// One piece given, and what the screen showed when it was.
struct Piece {
    std::string shown, typed;
};

// The test's page: its screen, and what it types when.
struct Page {
    explicit Page(unsigned seed) : rng(seed) {}
    std::mt19937 rng;
    std::string screen;
    std::string typed;                 // given, not yet taken
    std::vector<std::string> to_come;  // the rest of a piece cut before a signal's key
    std::vector<Piece> pieces;
    int steps = 0;
};
std::unique_ptr<Page> page;

// A word typed for an answer, with corrections around it.
// cppcheck-suppress constParameter ; each draw changes the generator
std::string word(std::mt19937 &rng)
{
    static const char *const words[] = {"12", "25", "1999", "1", "31", "-44",  "30001", "13",
                                        "0",  "x",  "7",    "2", "29", "2000", "-30001"};
    std::string text = words[rng() % (sizeof words / sizeof *words)];
    switch (rng() % 10) {
    case 0: return "9\x7f" + text;
    case 1: return "99 9\x15" + text;
    case 2: return text + " 9\x17\x17" + text;
    case 3: return " " + text + "\t\x7f";
    case 4: return text + "\x1b[D";
    case 5: return "\xc3\xa9\x7f" + text;
    case 6: return text + "\x16\x15";
    case 7: return text + "\x12";
    case 8: return std::string(1, '\0') + text;
    default: return text;
    }
}

// The next piece, for what the program awaits.
std::string next_piece(std::mt19937 &rng, const std::string &awaiting, int step)
{
    static const char *const keys[] = {"N",    "n",    "N",      "n",       "x",
                                       "\r",   "\n",   "\x1b[A", "\x1bOP",  "\x1bn",
                                       "\x03", "\x1b", " ",      "\xc3\xa9"};
    static const char *const ends[] = {"\r", "\r", "\r", "\n", "\r\n", "\x04", "\x03"};
    if (awaiting.empty())
        return "\x11";  // output stopped by ^S: ^Q
    if (step >= 12)
        return awaiting == "line" ? "\x03" : "x";
    std::string piece;
    if (awaiting == "key") {
        piece = keys[rng() % (sizeof keys / sizeof *keys)];
        // Typed on at once, in key mode still: the next answer, or a part
        // of it, or a zero byte last (in line mode it would be ^D's mark).
        switch (rng() % 6) {
        case 0: piece += word(rng) + "\r"; break;
        case 1: piece += word(rng); break;
        case 2: piece += '\0'; break;
        default: break;
        }
        return piece;
    }
    for (int lines = rng() % 5 == 0 ? 2 + static_cast<int>(rng() % 3) : 1; lines > 0; --lines) {
        if (rng() % 8 == 0)
            piece += "\x13";  // ^S: output stops until ^Q or key mode
        piece += word(rng) + ends[rng() % (sizeof ends / sizeof *ends)];
    }
    if (rng() % 6 == 0)
        piece += keys[rng() % (sizeof keys / sizeof *keys)];  // a key typed ahead
    if (rng() % 6 == 0)
        piece += "\x11";
    return piece;
}

}  // namespace

void page_show(const char *data, std::size_t size)
{
    page->screen.append(data, size);
}

std::size_t page_typed(char *buf, std::size_t size)
{
    std::size_t n = page->typed.size() < size ? page->typed.size() : size;
    page->typed.copy(buf, n);
    page->typed.erase(0, n);
    return n;
}

void page_wait(int ms, const char *awaiting)
{
    if (ms >= 0 || !page->typed.empty())
        return;  // nothing comes in a moment's wait
    std::string piece;
    if (!page->to_come.empty()) {
        piece = page->to_come.front();
        page->to_come.erase(page->to_come.begin());
    } else {
        const std::string whole = next_piece(page->rng, awaiting, page->steps++);
        for (std::size_t from = 0, to; from < whole.size(); from = to) {
            const bool cut = whole[from] != 0 && std::strchr(STOPPERS, whole[from]) != nullptr;
            to = cut ? from + 1 : std::min(whole.find_first_of(STOPPERS, from), whole.size());
            page->to_come.push_back(whole.substr(from, to - from));
        }
        piece = page->to_come.front();
        page->to_come.erase(page->to_come.begin());
    }
    page->pieces.push_back({page->screen, piece});
    page->typed = piece;
}

void page_end(int status)
{
    throw Ended{status};
}

namespace {

struct PageRun {
    std::vector<Piece> pieces;
    std::string screen;
    int status = -1;
};

// kalvont over the web platform with `args`, its page typing from `seed`, in
// a process of its own that reports through a pipe.
PageRun run_on_page(unsigned seed, const Strings &args)
{
    int report[2];
    if (pipe(report) != 0)
        throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        close(report[0]);
        page = std::make_unique<Page>(seed);
        const Page &p = *page;
        std::vector<std::string> words{"kalvont"};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char *> argv;
        argv.reserve(words.size() + 1);
        for (std::string &w : words)
            argv.push_back(&w[0]);
        argv.push_back(nullptr);
        int status = -1;
        try {
            kalvont_main(static_cast<int>(words.size()), argv.data());
        } catch (const Ended &end) {
            status = end.status;
        }
        std::string out;
        for (const Piece &piece : p.pieces)
            out += to_hex(piece.shown) + " " + to_hex(piece.typed) + "\n";
        out += std::to_string(status) + " " + to_hex(p.screen) + "\n";
        for (std::size_t at = 0; at < out.size();) {
            ssize_t put = write(report[1], out.data() + at, out.size() - at);
            if (put <= 0)
                _exit(1);
            at += static_cast<std::size_t>(put);
        }
        _exit(0);
    }
    close(report[1]);
    std::string out;
    char buf[4096];
    for (ssize_t got; (got = read(report[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(got));
    close(report[0]);
    waitpid(pid, nullptr, 0);
    PageRun result;
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(out.substr(at, end - at));
    if (lines.empty())
        return result;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        const std::size_t space = lines[k].find(' ');
        result.pieces.push_back(
            {from_hex(lines[k].substr(0, space)), from_hex(lines[k].substr(space + 1))});
    }
    const std::size_t space = lines.back().find(' ');
    result.status = std::stoi(lines.back().substr(0, space));
    result.screen = from_hex(lines.back().substr(space + 1));
    return result;
}

std::string printable(const std::string &bytes)
{
    return ::testing::PrintToString(bytes);
}

TEST(WebConsole, TypingAnswersOnThePageAsAtAPosixTerminal)
{
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 choose(static_cast<std::mt19937::result_type>(seed) * 7919);
        Strings args;
        if (choose() % 4 == 0)
            args = {std::to_string(1 + choose() % 13), std::to_string(1 + choose() % 31),
                    std::to_string(choose() % 4000)};
        const PageRun page_run = run_on_page(seed, args);
        ASSERT_NE(page_run.status, -1) << "the run on the page did not end";

        Strings argv{KALVONT};
        argv.insert(argv.end(), args.begin(), args.end());
        TerminalStart start;
        start.settings = [](termios &t) { t.c_iflag |= IUTF8; };
        Terminal t(argv, {"TERM=xterm"}, "", start);
        std::string typed;
        for (const Piece &piece : page_run.pieces) {
            if (!t.shows(piece.shown)) {
                ASSERT_EQ(t.screen, piece.shown)
                    << "before " << printable(piece.typed) << ", typed so far " << printable(typed);
            }
            t.type(piece.typed);
            typed += piece.typed;
        }
        EXPECT_EQ(t.finish(), page_run.status) << printable(typed);
        EXPECT_EQ(t.screen, page_run.screen) << printable(typed);
    }
}

}  // namespace
