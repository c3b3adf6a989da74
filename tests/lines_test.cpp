// kalvont's lines at a terminal and its output's writes: a line is every byte
// up to its line end, lines pasted at once answer as the same bytes do from a
// pipe, output is written when a read may wait, and key mode is in force
// before the key prompt shows.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "day_count.h"
#include "process.h"
#include "texts.h"

namespace {

using Clock = std::chrono::steady_clock;
using Span = std::pair<std::size_t, std::size_t>;  // bytes [first, second) of a text

// The answer lines of a run's output, in order, each ended by LF: each from
// the month's name before " lands on a " to the full stop after it, so that
// input echoed before the line does not matter.
std::string answer_lines(const std::string &out)
{
    std::string lines;
    for (std::size_t at = 0; (at = out.find(" lands on a ", at)) != std::string::npos; ++at) {
        std::size_t start = std::string::npos;
        for (const char *name : MONTH_NAMES) {
            std::size_t found = out.rfind(name, at);
            if (found != std::string::npos && (start == std::string::npos || found > start))
                start = found;
        }
        if (start == std::string::npos)
            start = at;
        lines += out.substr(start, out.find('.', at) + 1 - start) + "\n";
    }
    return lines;
}

// The terminal's settings are key mode's, as Terminal::awaits_key() waits for.
bool key_mode(const termios &t)
{
    return !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN))
           && !(t.c_iflag & (IXON | BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | PARMRK))
           && t.c_cc[VMIN] == 1 && t.c_cc[VTIME] == 0;
}

// ---- A line headed by a zero byte -------------------------------------------

TEST(Lines, ALineHeadedByAZeroByteIsThatAnswersAndItsZeroIsNoKey)
{
    // Control-Space (or Control-@) and then the rest of the line: the answer
    // is empty (month and day 0, year 0), the rest of the line is dropped, the
    // next prompt waits, and the key prompt waits for a key.
    const std::string nul(1, '\0');
    struct Case {
        Strings lines;  // typed, each at its prompt
        std::string out;
        int status;
    };
    const Case cases[] = {
        {{nul + "12\n", "25\n", "1999\n"}, PROMPTS + IMPROPER, 1},
        {{"12\n", nul + "25\n", "1999\n"}, PROMPTS + IMPROPER, 1},
        {{"12\n", "25\n", nul + "1999\n"},
         PROMPTS + answer("December 25, 0 AD lands on a Sunday.") + CREDIT,
         0},
        {{nul + "\n", "25\n", "1999\n"}, PROMPTS + IMPROPER, 1},
    };
    const char *const prompts[] = {
        "Please enter month: ", "Please enter day: ", "Please enter year: "};
    const char *const asked[] = {"\n\n\n", "\n\n", "\n\n"};  // the line ends printed before each
    // A line as the terminal echoes it: a zero byte as ^@.
    auto echoed = [](const std::string &line) {
        std::string shown;
        for (char b : line)
            shown += b == '\0' ? "^@" : std::string(1, b);
        return crlf(shown);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        Terminal t({KALVONT});
        ASSERT_TRUE(t.shows(prompts[0]));
        const unsigned long long start = t.bytes_read();
        std::size_t typed = 0;
        std::string shown;  // each prompt, then its line
        // Each prompt, and the key prompt, waits having read all typed so far.
        for (std::size_t k = 0; k < 3; ++k) {
            ASSERT_TRUE(t.shows(prompts[k]));
            ASSERT_TRUE(t.is_line_mode());
            ASSERT_TRUE(t.has_read_and_sleeps(start + typed));
            t.type(c.lines[k]);
            typed += c.lines[k].size();
            shown += crlf(asked[k] + std::string(prompts[k])) + echoed(c.lines[k]);
        }
        ASSERT_TRUE(t.awaits_key());
        ASSERT_TRUE(t.has_read_and_sleeps(start + typed));
        t.type("x");
        EXPECT_EQ(t.finish(), c.status);
        EXPECT_EQ(answer_lines(t.screen), answer_lines(c.out));
        EXPECT_EQ(t.screen, shown + crlf(c.out.substr(PROMPTS.size())));
        EXPECT_EQ(t.leftover(), "");
    }
}

// ---- Pastes at a terminal, as the same bytes through a pipe -------------------

// A paste of dates, one word a line: blank lines, LF, CR and CR LF line ends,
// lines longer than a read, lines headed by a zero byte, and a key at the
// end. When `at_key`, it begins with the key that asks for the first date.
// A zero byte heads a month's or a day's line (then the date is improper
// either way) or the last year's: through a pipe the zero is every word from
// there on and the next key, so only there do both agree. Given `rests`,
// some years' lines go on after the word (ESC, ^C and DEL among the bytes),
// which a terminal drops with the line and a pipe would take: their spans of
// the text go to *rests.
std::string paste(std::mt19937 &rng, bool at_key, std::vector<Span> *rests = nullptr)
{
    auto pick = [&rng](unsigned n) { return static_cast<int>(rng() % n); };
    auto line_end = [&] {
        static const char *const ends[] = {"\n", "\r", "\r\n"};
        return std::string(ends[pick(3)]);
    };
    std::string text;
    if (at_key)
        text += std::string(pick(2) ? "N" : "n") + line_end();
    const int dates = 1 + pick(3);
    for (int d = 0; d < dates; ++d) {
        const bool last = d + 1 == dates;
        const int values[3] = {1 + pick(pick(10) ? 12 : 14), 1 + pick(31), pick(60003) - 30001};
        for (int field = 0; field < 3; ++field) {
            for (int blank = pick(4) ? 0 : 1 + pick(2); blank > 0; --blank)
                text += line_end();
            if (pick(3) == 0)
                text += std::string(1 + pick(3), ' ');
            if ((field < 2 || last) && pick(12) == 0)
                text += '\0';
            const int tail = pick(6);
            if (field == 2) {
                // Nothing after the year's word: through a pipe a blank there
                // would be the key. A word longer than a read keeps its first
                // 255 bytes, zeros: year 0.
                if (tail == 0)
                    text += std::string(4100 + pick(900), '0');
                text += std::to_string(values[field]);
                if (rests && pick(2) == 0) {
                    // A few bytes of any kind, or a line longer than a read, mostly w's.
                    static const char bytes[] = {'w', 'N', 'n', ' ', '\x1b', '\x03', '\x7f'};
                    const bool longer = pick(8) == 0;
                    const std::size_t begin = text.size();
                    text += ' ';
                    for (int k = longer ? 4100 + pick(900) : pick(12); k > 0; --k)
                        text += longer && pick(64) ? 'w' : bytes[pick(sizeof bytes)];
                    if (pick(3) == 0)
                        text += '\x1b';  // just before the line end
                    rests->push_back({begin, text.size()});
                }
            } else {
                text += std::to_string(values[field]);
                if (tail == 0)
                    text += std::string(4100 + pick(900), ' ');  // longer than a read
                else if (tail == 1)
                    text += std::string(1 + pick(4), ' ');
            }
            text += line_end();
        }
        if (!last) {
            text += std::string(pick(2) ? "N" : "n") + line_end();
        } else {
            static const char *const keys[] = {"x", "y", "Q", " ", "\x1b"};
            // A zero byte as the key, but not where it would be the last
            // byte pending when line mode comes back: Linux then drops it as
            // it drops a ^D's mark.
            text += !at_key && pick(5) == 0 ? std::string(1, '\0') : std::string(keys[pick(5)]);
        }
    }
    return text;
}

// Each paste, at the month's prompt and at the key prompt after a date from
// the command line, in one write: the answers and the status are those of the
// same bytes through a pipe. Seeds `first` to `first + count - 1`.
void pastes_answer_as_from_a_pipe(unsigned first, unsigned count)
{
    for (unsigned seed = first; seed < first + count; ++seed) {
        for (bool at_key : {false, true}) {
            std::mt19937 rng(seed);
            const std::string text = paste(rng, at_key);
            SCOPED_TRACE("seed " + std::to_string(seed) + (at_key ? ", at the key prompt" : "")
                         + ": " + ::testing::PrintToString(text.substr(0, 200)));
            Strings argv{KALVONT};
            if (at_key)
                argv.insert(argv.end(), {"1", "1", "2000"});
            const Outcome piped = run(argv, text);
            Terminal t(argv);
            if (at_key) {
                ASSERT_TRUE(t.awaits_key());
            } else {
                ASSERT_TRUE(t.shows("Please enter month: "));
                ASSERT_TRUE(t.is_line_mode());
            }
            t.type(text);
            ASSERT_EQ(t.finish(), piped.status);
            EXPECT_EQ(answer_lines(t.screen), answer_lines(piped.out));
            EXPECT_TRUE(same_settings(t.settings(), t.initial));
        }
    }
}

// In parts, so that a parallel ctest runs them side by side.
TEST(Pastes, AnswerAsFromAPipeSeeds1To50)
{
    pastes_answer_as_from_a_pipe(1, 50);
}
TEST(Pastes, AnswerAsFromAPipeSeeds51To100)
{
    pastes_answer_as_from_a_pipe(51, 50);
}
TEST(Pastes, AnswerAsFromAPipeSeeds101To150)
{
    pastes_answer_as_from_a_pipe(101, 50);
}

// Each paste above, with rests on some years' lines, typed as a slow link
// brings it, in chunks, each once the program waits with all it could read
// of those before taken. A ^C or DEL of a rest goes as it is only from a
// chunk that begins within that rest while key mode is in force (the rest is
// then being dropped), up to the rest's end; elsewhere it goes as `w`, since
// in line mode the terminal takes it for a signal or an erase. The answers
// and the status are those of the paste without its rests through a pipe.
// Seeds `first` to `first + count - 1`.
void pastes_in_chunks_answer_as_from_a_pipe(unsigned first, unsigned count)
{
    for (unsigned seed = first; seed < first + count; ++seed) {
        for (bool at_key : {false, true}) {
            std::mt19937 rng(seed);
            std::vector<Span> rests;
            const std::string text = paste(rng, at_key, &rests);
            std::string piped_text, plain = text;
            std::size_t from = 0;
            for (const Span &rest : rests) {
                piped_text += text.substr(from, rest.first - from);
                from = rest.second;
                for (std::size_t k = rest.first; k < rest.second; ++k)
                    if (plain[k] == '\x03' || plain[k] == '\x7f')
                        plain[k] = 'w';
            }
            piped_text += text.substr(from);
            SCOPED_TRACE("seed " + std::to_string(seed) + (at_key ? ", at the key prompt" : "")
                         + ": " + ::testing::PrintToString(text.substr(0, 200)));
            Strings argv{KALVONT};
            if (at_key)
                argv.insert(argv.end(), {"1", "1", "2000"});
            const Outcome piped = run(argv, piped_text);
            Terminal t(argv);
            if (at_key) {
                ASSERT_TRUE(t.awaits_key());
            } else {
                ASSERT_TRUE(t.shows("Please enter month: "));
                ASSERT_TRUE(t.is_line_mode());
            }
            std::vector<std::size_t> cuts;  // where each chunk after the first begins
            for (std::size_t at = 0; at < text.size();) {
                // The rest the chunk begins in, if any.
                const auto in = std::find_if(rests.begin(), rests.end(), [at](const Span &r) {
                    return r.first <= at && at < r.second;
                });
                const bool key = key_mode(t.settings());
                // 1 to 8 bytes, or up to 64 or 512; now and then just after a
                // line end or before an ESC, where a cut does the most harm (a
                // CR LF split, an ESC first); within a run of one byte (a long
                // line's blanks or zeros), at a point in it.
                const unsigned most = rng() % 3 == 0 ? 8 : rng() % 2 ? 64 : 512;
                std::size_t end = std::min<std::size_t>(text.size(), at + 1 + rng() % most);
                if (rng() % 3 == 0) {
                    const std::size_t mark = text.find_first_of("\r\n\x1b", at + 1);
                    if (mark < end)
                        end = text[mark] == '\x1b' ? mark : mark + 1;
                }
                std::size_t same = end;  // the end of a run of one byte, to cut inside it
                while (same < text.size() && text[same] == text[end - 1])
                    ++same;
                if (same - end > 16)
                    end += rng() % (same - end + 1);
                // As often as not, just after the line end of a rest passed,
                // so that the next chunk comes at the key prompt; from there,
                // mostly, into the next rest: the answer's line is cut by the
                // key prompt's arrival.
                const auto next = std::find_if(rests.begin(), rests.end(),
                                               [at](const Span &r) { return r.first > at; });
                if (key && in == rests.end() && next != rests.end()) {
                    if (rng() % 4)
                        end = next->first + 1 + rng() % (next->second - next->first);
                } else if (in != rests.end() && in->second < end && rng() % 2) {
                    end = in->second + 1;
                } else if (next != rests.end() && next->second < end && rng() % 2) {
                    end = next->second + 1;
                }
                std::string chunk = plain.substr(at, end - at);
                if (key && in != rests.end()) {
                    const std::size_t n = std::min(end, in->second) - at;
                    chunk.replace(0, n, text, at, n);
                }
                t.type(chunk);
                at = end;
                if (at == text.size())
                    break;
                cuts.push_back(at);
                if (!t.waits_for_input())
                    break;  // it has ended, or is stuck: the status tells
            }
            SCOPED_TRACE("chunks from " + ::testing::PrintToString(cuts) + " of "
                         + std::to_string(text.size()));
            ASSERT_EQ(t.finish(), piped.status);
            EXPECT_EQ(answer_lines(t.screen), answer_lines(piped.out));
            EXPECT_TRUE(same_settings(t.settings(), t.initial));
        }
    }
}

TEST(Pastes, InChunksAnswerAsFromAPipeSeeds1To50)
{
    pastes_in_chunks_answer_as_from_a_pipe(1, 50);
}
TEST(Pastes, InChunksAnswerAsFromAPipeSeeds51To100)
{
    pastes_in_chunks_answer_as_from_a_pipe(51, 50);
}
TEST(Pastes, InChunksAnswerAsFromAPipeSeeds101To150)
{
    pastes_in_chunks_answer_as_from_a_pipe(101, 50);
}

TEST(Pastes, NamedPastesAnswerBothDatesAndGiveTheKey)
{
    // Text copied from an editor or a web page: blank lines and CR LF line
    // ends; a year's line longer than a read, whose rest is dropped however
    // long, and one split across reads; a zero byte as the key.
    const std::string dec25 = "December 25, 1999 AD lands on a Saturday.\n";
    const std::string jan1 = "January 1, 2000 AD lands on a Saturday.\n";
    const std::string words(6000, 'w');
    const std::string spaces(5000, ' ');
    const Strings texts = {
        "12\r25\r1999\r\rN\r1\r1\r2000\rx",
        "12\r\n25\r\n1999\r\nN\r\n1\r\n1\r\n2000\r\nx",
        "12\n\n25\n\n1999\n\n\nN\n\n1\n1\n2000\n\nx",
        "12\r25\r1999" + spaces + "\rN\r1\r1\r2000\rx",
        "12\r25\r1999 " + words + " " + words + "\rN\r1\r1\r2000 " + words + "\rx",
        "12\r25" + spaces + "\r1999\r\nN\r\n1" + spaces + spaces + "\r1\r\n2000\r\n"
            + std::string(1, '\0'),
    };
    for (const std::string &text : texts) {
        for (bool at_key : {false, true}) {
            SCOPED_TRACE(::testing::PrintToString(text.substr(0, 40))
                         + (at_key ? ", at the key prompt" : ""));
            const Strings argv = at_key ? Strings{KALVONT, "1", "1", "2000"} : Strings{KALVONT};
            Terminal t(argv);
            if (at_key)
                ASSERT_TRUE(t.awaits_key());
            else
                ASSERT_TRUE(t.shows("Please enter month: "));
            t.type(at_key ? "N\r" + text : text);
            ASSERT_EQ(t.finish(), 0);
            EXPECT_EQ(answer_lines(t.screen), (at_key ? jan1 : "") + dec25 + jan1);
            EXPECT_TRUE(same_settings(t.settings(), t.initial));
        }
    }
}

TEST(Pastes, AnAnswersLineStillComingAtTheKeyPromptIsDroppedToItsEnd)
{
    // A paste longer than the terminal keeps comes in parts: here the year's
    // line is cut where the first part ends, and its rest comes only once the
    // key prompt is up. That rest is still the answer's line, dropped up to
    // its end; the key is the byte after it, as through a pipe.
    Terminal t({KALVONT, "1", "1", "2000"});
    ASSERT_TRUE(t.awaits_key());
    t.type("N\r12\r25\r1999 www");
    ASSERT_TRUE(t.shows("December 25, 1999 AD lands on a Saturday."));
    ASSERT_TRUE(t.awaits_key());
    t.type("www\rN\r1\r1\r2000\rx");
    ASSERT_EQ(t.finish(), 0);
    EXPECT_EQ(answer_lines(t.screen), "January 1, 2000 AD lands on a Saturday.\n"
                                      "December 25, 1999 AD lands on a Saturday.\n"
                                      "January 1, 2000 AD lands on a Saturday.\n");
    EXPECT_TRUE(same_settings(t.settings(), t.initial));
}

TEST(Pastes, AnEnterPressedAtTheKeyPromptIsAKey)
{
    Terminal t({KALVONT});
    ASSERT_TRUE(t.shows("Please enter month: "));
    t.type("12\n25\n1999\n");
    ASSERT_TRUE(t.shows("New Date.\r\n\r\n\r\n"));
    ASSERT_TRUE(t.awaits_key());
    t.type("\r");
    EXPECT_EQ(t.finish(), 0);
    EXPECT_EQ(t.leftover(), "");
}

// ---- Key mode before the key prompt shows -------------------------------------

TEST(KeyPrompt, KeyModeIsInForceBeforeItsPromptShows)
{
    // Output stopped by ^S before the last answer: the terminal starts it
    // again only when key mode turns flow control off, so the key prompt can
    // show only once key mode is in force; read at once from the terminal,
    // it finds key mode still in force, and a Control-C pressed then is a key.
    struct Case {
        std::string lines, last, prompt;
        int status;
    };
    const Case cases[] = {
        {"12\n25\n", "1999\n", "New Date.\r\n\r\n\r\n", 0},
        {"13\n1\n", "1\n", "Press a key to abort.\r\n\r\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines + c.last));
        Terminal t({KALVONT});
        ASSERT_TRUE(t.shows("Please enter month: "));
        ASSERT_TRUE(t.is_line_mode());
        t.type(c.lines);
        ASSERT_TRUE(t.shows("Please enter year: "));
        t.type("\x13" + c.last);  // ^S: output stops
        ASSERT_TRUE(t.shows(c.prompt));
        EXPECT_TRUE(key_mode(t.settings()));
        t.type("\x03");
        EXPECT_EQ(t.finish(), c.status);
        EXPECT_TRUE(same_settings(t.settings(), t.initial));
    }
}

// After the last key: the program ends with `status`, having answered
// `answers` (as answer_lines() gives them), and leaves the terminal's
// settings as they were and nothing unread for the shell. Those two are not
// looked at while it still runs: leftover() would wait on its read.
void expect_end(Terminal &t, int status, const std::string &answers)
{
    const int ended = t.finish();
    EXPECT_EQ(ended, status);
    EXPECT_EQ(answer_lines(t.screen), answers);
    if (ended < 0)
        return;
    EXPECT_TRUE(same_settings(t.settings(), t.initial));
    EXPECT_EQ(t.leftover(), "");
}

// ---- The end of input typed at a prompt ----------------------------------------

TEST(Lines, AWordEndedByTheEndOfInputLeavesTheNextKeyToBeTheKey)
{
    // ^D after a word ends it without a line end, and a second ^D ends the
    // input: the fields after it read nothing, and the next key pressed is
    // the key, as the end of a pipe's input is.
    struct Case {
        Strings lines;  // typed, each at its prompt
        std::string key;
    };
    const Case cases[] = {
        {{"12\x04\x04"}, "x"},
        {{"12\n", "25\x04\x04"}, "y"},
        {{"12\n", "25\n", "1999\x04\x04"}, "x"},
    };
    const char *const prompts[] = {
        "Please enter month: ", "Please enter day: ", "Please enter year: "};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        std::string bytes;
        for (const std::string &line : c.lines)
            bytes += line.substr(0, line.find('\x04'));
        const Outcome piped = run({KALVONT}, bytes);
        Terminal t({KALVONT});
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            ASSERT_TRUE(t.shows(prompts[k]));
            ASSERT_TRUE(t.is_line_mode());
            t.type(c.lines[k]);
        }
        ASSERT_TRUE(t.awaits_key());
        t.type(c.key);
        expect_end(t, piped.status, answer_lines(piped.out));
        EXPECT_NE(t.screen.find(piped.status == 1 ? "Improper Date." : "New Date."),
                  std::string::npos);
    }
}

// ---- Input still coming at the key prompt ---------------------------------------

const std::string DEC25_1999 = "December 25, 1999 AD lands on a Saturday.";
const std::string JAN1_2000 = "January 1, 2000 AD lands on a Saturday.";

// At the key prompt of `kalvont 1 1 2000`, N and a date, pasted: the
// terminal took them in at once up to here, and the year's line goes on.
const std::string CUT_PASTE = "N\r12\r25\r1999 www";

// Types `chunks` in turn, each once the program has read all typed before
// it, as bytes come over a slow link: its read count is polled without a
// pause, so that the next comes as soon as the last is taken. False if it
// does not read them within 5 s.
bool type_as_read(Terminal &t, const Strings &chunks)
{
    unsigned long long total = t.bytes_read();
    for (const std::string &chunk : chunks) {
        for (auto until = Clock::now() + std::chrono::seconds(5); t.bytes_read() < total;)
            if (Clock::now() > until)
                return false;
        t.type(chunk);
        total += chunk.size();
    }
    return true;
}

TEST(KeyPrompt, TheRestOfAnAnswersLineComingAtItIsDroppedUnseenInKeyMode)
{
    // The rest of the year's line comes once the answer shows, a byte or a
    // few at a time: dropped in key mode, unseen, a ^C in it no signal, up to
    // its line end (CR); the next key is the key.
    const std::string words = std::string(1500, 'w') + "\x03" + std::string(1500, 'w') + "\r";
    struct Case {
        const char *name;
        std::string rest;
        unsigned most;  // a chunk's largest size
    };
    const Case cases[] = {
        {"3,000 w's and a ^C, a byte at a time", words, 1},
        {"3,000 w's and a ^C, 1 to 8 bytes at a time", words, 8},
        {"ww, a key at a time", "ww\r", 1},  // the CR alone ends it: no LF comes
    };
    std::mt19937 rng(1);  // NOLINT(cert-msc32-c,cert-msc51-cpp): fixed, so that a failure repeats
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Strings chunks;
        for (std::size_t at = 0, n; at < c.rest.size(); at += n) {
            n = 1 + rng() % c.most;
            chunks.push_back(c.rest.substr(at, n));
        }
        chunks.push_back("x");
        Terminal t({KALVONT, "1", "1", "2000"});
        ASSERT_TRUE(t.awaits_key());
        t.type(CUT_PASTE);
        ASSERT_TRUE(t.shows(DEC25_1999));
        EXPECT_TRUE(type_as_read(t, chunks)) << "not read";
        expect_end(t, 0, JAN1_2000 + "\n" + DEC25_1999 + "\n");
        const std::string shown = crlf(answer(JAN1_2000) + PROMPTS + answer(DEC25_1999) + CREDIT);
        EXPECT_EQ(std::count(t.screen.begin(), t.screen.end(), 'w'),
                  std::count(shown.begin(), shown.end(), 'w'))
            << "w's echoed";
    }
}

TEST(KeyPrompt, AnEscapeLastInTheRestOfALineLeavesItsLineEnd)
{
    // The rest of the year's line one ESC: the CR after it still ends the
    // line, whether it comes with the ESC or once the ESC is read, and the N
    // after it asks for the next date, as a pipe answers the paste without
    // that rest.
    const std::string after = "\rN\r1\r1\r2000\rx";
    const Strings argv{KALVONT, "1", "1", "2000"};
    const Outcome piped = run(argv, "N\r12\r25\r1999" + after);
    ASSERT_EQ(answer_lines(piped.out), JAN1_2000 + "\n" + DEC25_1999 + "\n" + JAN1_2000 + "\n")
        << "through a pipe";
    for (const Strings &chunks : {Strings{"\x1b" + after}, Strings{"\x1b", after}}) {
        SCOPED_TRACE(::testing::PrintToString(chunks));
        Terminal t(argv);
        ASSERT_TRUE(t.awaits_key());
        t.type(CUT_PASTE);
        ASSERT_TRUE(t.shows(DEC25_1999));
        EXPECT_TRUE(type_as_read(t, chunks)) << "not read";
        expect_end(t, piped.status, answer_lines(piped.out));
    }
}

TEST(KeyPrompt, ALineFeedAtItAfterTheYearsLineIsALineEndNotTheKey)
{
    // A paste cut just after the year's line end, over a slow link: the LF
    // that comes at the key prompt, of a CR LF or a blank line, is skipped as
    // a pipe skips it, and nothing is left for the shell. (Enter, CR, is a
    // key: Pastes.AnEnterPressedAtTheKeyPromptIsAKey.)
    struct Case {
        std::string first, second;
    };
    const Case cases[] = {
        {"12\r\n25\r\n1999\r", "\nN\r\n1\r\n1\r\n2000\r\nx"},
        {"12\n25\n1999\n", "\nN\n1\n1\n2000\nx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.first + c.second));
        const Outcome piped = run({KALVONT}, c.first + c.second);
        Terminal t({KALVONT});
        ASSERT_TRUE(t.shows("Please enter month: "));
        ASSERT_TRUE(t.is_line_mode());
        t.type(c.first);
        ASSERT_TRUE(t.shows(DEC25_1999));
        ASSERT_TRUE(t.awaits_key());
        t.type(c.second);
        expect_end(t, piped.status, answer_lines(piped.out));
    }
}

TEST(KeyPrompt, AZeroByteLastInAPasteAtItIsTheKey)
{
    // Pasted at once: when line mode comes back after the N, the zero byte is
    // the last byte the terminal holds, and is still the key after the date.
    const std::string text = std::string("N\r12\r25\r1999\r") + '\0';
    const Strings argv{KALVONT, "1", "1", "2000"};
    const Outcome piped = run(argv, text);
    Terminal t(argv);
    ASSERT_TRUE(t.awaits_key());
    t.type(text);
    expect_end(t, piped.status, answer_lines(piped.out));
}

TEST(KeyPrompt, AMonthsOrDaysLineCutAsTheYearsIsDroppedWholeByTheDiscard)
{
    // A paste at the key prompt cut as CUT_PASTE is, but in the month's or
    // the day's line: the discard waits for the rest of that line, which is
    // no answer, and the next prompt takes a line of its own.
    struct Case {
        std::string pasted, rest;
    };
    const Case cases[] = {
        {"N\r12 3", " 4\r25\r1999\rx"},
        {"N\r12\r25 3", " 4\r1999\rx"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.pasted + c.rest));
        Terminal t({KALVONT, "1", "1", "2000"});
        ASSERT_TRUE(t.awaits_key());
        EXPECT_TRUE(type_as_read(t, {c.pasted, c.rest})) << "not read";
        expect_end(t, 0, JAN1_2000 + "\n" + DEC25_1999 + "\n");
    }
}

// The processor time `pid` has used, in clock ticks; -1 once it has gone.
long cpu_ticks(pid_t pid)
{
    const std::string stat = file_text("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t paren = stat.rfind(')');
    if (paren == std::string::npos)
        return -1;
    // After the name: the state, field 3, ... utime (14) and stime (15).
    std::istringstream fields(stat.substr(paren + 1));
    std::string field;
    long utime = -1, stime = -1;
    for (int k = 3; k <= 15 && fields >> field; ++k) {
        if (k == 14)
            utime = std::stol(field);
        if (k == 15)
            stime = std::stol(field);
    }
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

TEST(KeyPrompt, AHangupWhileALineIsStillComingEndsItWithoutSpinning)
{
    // With SIGHUP ignored (nohup), the terminal hangs up while the rest of
    // the year's line is awaited: its end of input ends the wait, and the
    // program, at once; the credit line then cannot be written (status 2).
    TerminalStart start;
    start.ignored = {SIGHUP};
    Terminal t({KALVONT, "1", "1", "2000"}, {}, "", start);
    ASSERT_TRUE(t.awaits_key());
    t.type(CUT_PASTE);
    ASSERT_TRUE(t.shows(DEC25_1999));
    ASSERT_TRUE(t.awaits_key());
    t.hang_up();
    long used = 0;  // its processor time, as last seen before it has gone
    for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;
         std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
        const long now = cpu_ticks(t.pid);
        if (now < 0)
            break;
        used = now;
    }
    EXPECT_EQ(t.finish(), 2);
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 4) << "clock ticks of processor time";
}

// ---- Output through pipes and files ------------------------------------------

// kalvont with standard input from `in` and standard output to `out`, both
// files; the number of write calls it made, as the kernel counts them, and
// its status.
struct Writes {
    long long calls;
    int status;
};
Writes count_writes(const std::string &in, const std::string &out)
{
    pid_t pid = fork();
    if (pid < 0)
        return {-1, -1};
    if (pid == 0) {
        int fd_in = open(in.c_str(), O_RDONLY), fd_out = open(out.c_str(), O_WRONLY | O_TRUNC);
        if (fd_in < 0 || fd_out < 0 || dup2(fd_in, 0) < 0 || dup2(fd_out, 1) < 0)
            _exit(126);
        execl(KALVONT, KALVONT, static_cast<char *>(nullptr));
        _exit(127);
    }
    // Ended but not yet reaped: its counts are still there to read.
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0)
        return {-1, -1};
    const std::string io = file_text("/proc/" + std::to_string(pid) + "/io");
    const std::size_t at = io.find("syscw: ");
    const long long calls = at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    return {calls, WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1};
}

TEST(Output, ABatchOfDatesFromAFileToAFileIsWrittenInFewCalls)
{
    const std::string dir = make_temp_dir("lines_test");
    ASSERT_FALSE(dir.empty());
    const std::string in = dir + "/in", out = dir + "/out";
    // The dates, and their answers with the weekdays of the day count.
    std::string dates, answers;
    const int count = 200;
    for (int k = 0; k < count; ++k) {
        const int month = 1 + k % 12, day = 1 + k % 28;
        dates += std::to_string(month) + " " + std::to_string(day) + " 1999\n"
                 + (k + 1 < count ? "N\n" : "x");
        const std::string line = std::string(MONTH_NAMES[month - 1]) + " " + std::to_string(day)
                                 + ", 1999 AD lands on a "
                                 + WEEKDAY_NAMES[day_count::weekday(month, day, 1999) - 1] + ".";
        answers += line + "\n";
    }
    FILE *f = std::fopen(in.c_str(), "w");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(dates.data(), 1, dates.size(), f), dates.size());
    ASSERT_EQ(std::fclose(f), 0);
    f = std::fopen(out.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    const Writes w = count_writes(in, out);
    const std::string written = file_text(out);
    EXPECT_EQ(w.status, 0);
    EXPECT_EQ(answer_lines(written), answers);
    // A buffer (1 KiB at the least) at a time, and a few more: one before
    // each read of input and one at the end; four a date would be 800.
    ASSERT_GE(w.calls, 1) << "no write count";
    EXPECT_LE(w.calls, static_cast<long long>(written.size() / 1024 + 6)) << written.size();
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(dir.c_str());
}

TEST(Output, AProgramDrivingItThroughPipesSeesEachPromptBeforeItAnswers)
{
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]), close(in[1]), close(out[0]), close(out[1]);
        execl(KALVONT, KALVONT, static_cast<char *>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    std::string seen;
    // Reads until `text` is out, for at most 5 s.
    auto shows = [&](const std::string &text) {
        for (auto until = Clock::now() + std::chrono::seconds(5); Clock::now() < until;) {
            if (seen.find(text) != std::string::npos)
                return true;
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                char block[512];
                ssize_t got = read(out[0], block, sizeof block);
                if (got <= 0)
                    break;
                seen.append(block, static_cast<std::size_t>(got));
            }
        }
        return seen.find(text) != std::string::npos;
    };
    auto answer_with = [&](const std::string &text) {
        ASSERT_EQ(write(in[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    };
    const struct {
        const char *prompt, *answer;
    } steps[] = {
        {"Please enter month: ", "12\n"},       {"Please enter day: ", "25\n"},
        {"Please enter year: ", "1999\n"},      {"New Date.\n\n\n", "N"},
        {"Please enter month: ", "1 1 2000\n"}, {"January 1, 2000 AD lands on a Saturday.", "x"},
    };
    for (const auto &step : steps) {
        ASSERT_TRUE(shows(step.prompt)) << step.prompt << " not seen in " << seen;
        seen.erase(0, seen.find(step.prompt) + std::strlen(step.prompt));
        answer_with(step.answer);
    }
    close(in[1]);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0);
    close(out[0]);
}

}  // namespace
