// The DOS build, KALVONT.EXE and INSTALL.EXE, run in DOSBox: each test writes
// one batch of program runs, runs DOSBox once for all of them, and reads back
// what each run wrote and its exit status. Standard output goes to files, in
// text mode: every line ends in CR LF. Keys at the console are typed ahead
// into the BIOS keyboard buffer by PUTKEYS; every key a program reads there
// must have been typed, or it waits for ever.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "day_count.h"
#include "process.h"
#include "texts.h"

namespace fs = std::filesystem;

namespace {

const fs::path BUILD = DOS_BUILD;      // KALVONT.EXE and INSTALL.EXE
const fs::path HELPERS = DOS_HELPERS;  // PUTKEYS.COM, NEXTKEY.COM, SCREEN.COM, VIDEO.COM, GAP.COM

// A key as the BIOS has it: its scan code and its character (0 for a
// cursor or function key, which DOS then hands over as 0 and the scan code).
struct Key {
    unsigned char scan, ch;
};
const Key UP{0x48, 0}, F1{0x3b, 0}, ESCAPE{0x01, 0x1b}, CONTROL_C{0x2e, 0x03};
// The word the BIOS stores for Control-Break: no character, no scan code.
const Key BREAK{0, 0};
using Keys = std::vector<Key>;

Keys operator+(Keys a, const Keys &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Keys for the characters of `text`, "\r" being Enter. Programs read the
// character alone, so the scan code is the one Alt and the keypad give: 0.
Keys typed(const std::string &text)
{
    Keys keys;
    for (char c : text)
        keys.push_back(c == '\r' ? Key{0x1c, '\r'} : Key{0, static_cast<unsigned char>(c)});
    return keys;
}

// One program run in a batch.
struct Job {
    std::string command;     // as typed at the DOS prompt: the program and its arguments
    std::string input;       // standard input, from a file; ignored when keys are typed
    Keys keys;               // typed ahead at the console, which is then standard input
    std::string path;        // PATH while it runs; empty: DOSBox's own
    std::string drive = {};  // the drive it runs on ("D:"), in its current directory; empty: C:
    // Standard output at the console, on a screen cleared but for the line
    // SCREEN_MARK, instead of to a file: the result is then the screen.
    bool screen = false;
    std::string screen_setup = {};  // with `screen`: a command that sets the screen up first
};

struct Result {
    std::string out;  // all it wrote to standard output, or the screen after it
    int status;       // its exit status, 0..255; -1 if none was recorded
    // With keys typed: the code of the key read next at the console, after an
    // x (120) is typed; anything else was left unread by the program.
    int next;
};

const int NEXT_TYPED = 'x';
const std::size_t KEYS_AHEAD = 127;  // PUTKEYS's buffer
const std::string SCREEN_MARK = "The screen before the program.";
const std::size_t SCREEN_ROWS = 25;

// Drive C: in a temporary folder, holding the programs under test and the
// helpers; batch() runs a batch of jobs there in DOSBox.
class Dosbox {
public:
    Dosbox() : root(make_temp_dir("dos_test"))
    {
        if (root.empty())
            throw std::runtime_error("no temporary folder");
        c = root / "C";
        fs::create_directory(c);
        for (const fs::path &program :
             {BUILD / "KALVONT.EXE", BUILD / "INSTALL.EXE", HELPERS / "PUTKEYS.COM",
              HELPERS / "NEXTKEY.COM", HELPERS / "SCREEN.COM", HELPERS / "VIDEO.COM",
              HELPERS / "GAP.COM"})
            fs::copy_file(program, c / program.filename());
        write("SAVERC.BAT", status_ladder());
    }
    ~Dosbox() { fs::remove_all(root); }
    Dosbox(const Dosbox &) = delete;
    Dosbox &operator=(const Dosbox &) = delete;

    void write(const fs::path &name, const std::string &bytes) const
    {
        write_file(c / name, bytes);
    }
    std::string read(const fs::path &name) const { return file_text((c / name).string()); }

    std::vector<Result> batch(const std::vector<Job> &jobs) const
    {
        std::string lines = "@echo off\nmount c \"" + c.string() + "\"\nc:\n" + setup;
        for (std::size_t k = 0; k < jobs.size(); ++k) {
            const Job &job = jobs[k];
            const std::string n = std::to_string(k);
            if (!job.path.empty())
                lines += "set PATH=" + job.path + "\n";
            if (job.screen)
                lines += "cls\n" + job.screen_setup + "\necho " + SCREEN_MARK + "\n";
            // On another drive, the batch's files by their full names; in
            // short otherwise, as DOSBox's autoexec holds some 4 KiB.
            const std::string at = job.drive.empty() ? "" : "C:\\";
            lines += put_keys(job.keys);
            if (!job.drive.empty())
                lines += job.drive + "\n";
            lines += job.command;
            if (job.keys.empty()) {
                write("IN" + n + ".TXT", job.input);
                lines += " <" + at + "IN" + n + ".TXT";
            }
            lines += job.screen ? "\n" : " >" + at + "OUT" + n + ".TXT\n";
            lines += "call " + at + "SAVERC.BAT " + at + "RC" + n + ".TXT\n";
            if (!job.drive.empty())
                lines += "c:\n";
            if (job.screen)
                lines += "SCREEN OUT" + n + ".TXT\n";
            if (!job.path.empty())
                lines += "set PATH=Z:\\\n";
            if (!job.keys.empty())
                lines +=
                    put_keys({{0x2d, NEXT_TYPED}}) + "NEXTKEY\ncall SAVERC.BAT NX" + n + ".TXT\n";
        }
        const fs::path conf = root / "dosbox.conf";
        write_file(conf,
                   "[cpu]\ncycles=max\ncputype=" + cputype + "\n[autoexec]\n" + lines + "exit\n");
        // DOSBox writes its settings file under HOME: keep it in the folder.
        const Strings env{"HOME=" + root.string(), "SDL_VIDEODRIVER=dummy",
                          "SDL_AUDIODRIVER=dummy"};
        run_dosbox({DOSBOX, "-conf", conf.string(), "-exit"}, env);

        std::vector<Result> results;
        for (std::size_t k = 0; k < jobs.size(); ++k) {
            const std::string n = std::to_string(k);
            results.push_back({read("OUT" + n + ".TXT"), status("RC" + n + ".TXT"),
                               jobs[k].keys.empty() ? -1 : status("NX" + n + ".TXT")});
        }
        return results;
    }

    fs::path root, c;
    std::string cputype = "auto";  // the processor DOSBox is: 386 is the oldest it offers
    std::string setup;             // commands run before the jobs, once C: is mounted

private:
    static void write_file(const fs::path &path, const std::string &bytes)
    {
        std::ofstream out(path, std::ios::binary);
        if (!(out << bytes).flush())
            throw std::runtime_error("cannot write " + path.string());
    }

    static void run_dosbox(const Strings &argv, const Strings &env)
    {
        // A program waiting for a key no test typed holds DOSBox for ever.
        Outcome o = ::run(argv, "", env, "", std::chrono::seconds(30));
        if (o.status != 0)
            throw std::runtime_error("dosbox: status " + std::to_string(o.status) + "\n" + o.err);
    }

    // A batch file that writes ERRORLEVEL into the file %1. `if errorlevel N`
    // holds for N and above; the echo's redirection would make its file even
    // when the test fails, so each level jumps to an echo of its own.
    static std::string status_ladder()
    {
        std::string bat = "@echo off\r\n";
        for (int n = 255; n >= 0; --n)
            bat += "if errorlevel " + std::to_string(n) + " goto s" + std::to_string(n) + "\r\n";
        for (int n = 255; n >= 0; --n)
            bat +=
                ":s" + std::to_string(n) + "\r\necho " + std::to_string(n) + " >%1\r\ngoto end\r\n";
        return bat + ":end\r\n";
    }

    // PUTKEYS commands for `keys`, a few to each command line.
    static std::string put_keys(const Keys &keys)
    {
        if (keys.size() > KEYS_AHEAD)
            throw std::length_error("more keys than can be typed ahead");
        std::string lines;
        for (std::size_t k = 0; k < keys.size(); k += 20) {
            lines += "PUTKEYS";
            for (std::size_t i = k; i < keys.size() && i < k + 20; ++i) {
                char hex[6];
                std::snprintf(hex, sizeof hex, " %02X%02X", keys[i].scan, keys[i].ch);
                lines += hex;
            }
            lines += "\n";
        }
        return lines;
    }

    int status(const fs::path &name) const
    {
        const std::string text = read(name);
        return text.empty() ? -1 : std::stoi(text);
    }
};

// "December 25, 1999 AD lands on a Saturday.", the weekday from the oracle.
std::string date_line(int m, int d, int y)
{
    return std::string(MONTH_NAMES[m - 1]) + " " + std::to_string(d) + ", "
           + std::to_string(y < 0 ? -y : y) + (y < 0 ? " BC" : " AD") + " lands on a "
           + WEEKDAY_NAMES[day_count::weekday(m, d, y) - 1] + ".";
}

// The screen of `rows` after `shown` was written on a clear one, as SCREEN
// writes it: its last rows, without their trailing blanks, each ended by CR LF.
std::string screen(const std::string &shown, std::size_t rows_shown = SCREEN_ROWS)
{
    std::vector<std::string> rows(1);
    for (char ch : shown) {
        if (ch == '\n')
            rows.emplace_back();
        else
            rows.back() += ch;
    }
    rows.resize(std::max(rows.size(), rows_shown));
    std::string text;
    for (std::size_t k = rows.size() - rows_shown; k < rows.size(); ++k)
        text += rows[k].substr(0, rows[k].find_last_not_of(' ') + 1) + "\r\n";
    return text;
}

std::string kalvont(int m, int d, int y)
{
    return "KALVONT.EXE " + std::to_string(m) + " " + std::to_string(d) + " " + std::to_string(y);
}

TEST(Dos, KeysTypedAheadAreReadAtTheConsoleAndASecondCodeOutlivesItsReader)
{
    // What the programs must take care of: NEXTKEY takes the 0 of Up, and
    // the 72 that DOS keeps for the next read goes to the next program, here
    // the reader of the x typed after it.
    const std::vector<Result> r = Dosbox().batch({
        {"NEXTKEY", "", typed("n"), ""},
        {"NEXTKEY", "", {CONTROL_C}, ""},
        {"NEXTKEY", "", {UP}, ""},
    });
    EXPECT_EQ(r[0].status, 'n');
    EXPECT_EQ(r[0].next, NEXT_TYPED);
    EXPECT_EQ(r[1].status, 3);
    EXPECT_EQ(r[1].next, NEXT_TYPED);
    EXPECT_EQ(r[2].status, 0);
    EXPECT_EQ(r[2].next, 72);
}

TEST(DosKalvont, WeekdaysFromTheCommandLineAndThroughTheNLoop)
{
    struct Date {
        int m, d, y;
    };
    // The examples of the manual and the calendar's turning points, then a
    // date in every 1500 years of the range.
    std::vector<Date> dates = {
        {12, 25, 1999}, {7, 4, -44},    {2, 30, 1999},   {2, 29, 2000},
        {1, 1, 2000},   {1, 1, -30001}, {12, 31, 30001}, {3, 1, -1},
        {1, 1, 0},      {12, 31, 0},    {1, 1, 1},       {10, 15, 1582},
        {3, 1, 1900},   {2, 28, 2100},  {8, 1, 16384},   {5, 20, -16385},
    };
    for (int k = 0; k < 40; ++k)
        dates.push_back({1 + k % 12, 1 + k * 11 % 31, -30001 + 1500 * k + k * 37 % 1500});
    std::vector<Job> jobs;
    std::string loop, expected;
    for (const Date &t : dates) {
        jobs.push_back({kalvont(t.m, t.d, t.y), "x", {}, ""});
        loop += std::to_string(t.m) + " " + std::to_string(t.d) + " " + std::to_string(t.y)
                + "\r\nN\r\n";
        expected += PROMPTS + answer(date_line(t.m, t.d, t.y));
    }
    loop.replace(loop.size() - 3, 1, "q");  // the last key ends it
    jobs.push_back({"KALVONT.EXE", loop, {}, ""});
    const std::vector<Result> r = Dosbox().batch(jobs);
    for (std::size_t k = 0; k < dates.size(); ++k) {
        const Date &t = dates[k];
        EXPECT_EQ(r[k].out, crlf(answer(date_line(t.m, t.d, t.y)) + CREDIT)) << jobs[k].command;
        EXPECT_EQ(r[k].status, 0) << jobs[k].command;
    }
    EXPECT_EQ(r.back().out, crlf(expected + CREDIT));
    EXPECT_EQ(r.back().status, 0);
}

TEST(DosKalvont, TheCommandTailIsSplitAtBlanksAndTabsAndReadAsNumbers)
{
    struct Case {
        std::string command, line;
    };
    const Case cases[] = {
        {"KALVONT.EXE   12  25    1999  ", "December 25, 1999 AD lands on a Saturday."},
        {"KALVONT.EXE\t12\t25 \t1999", "December 25, 1999 AD lands on a Saturday."},
        {"KALVONT.EXE 7th +5 abc", "July 5, 0 AD lands on a Tuesday."},
        {"KALVONT.EXE 01 0031 +02000", "January 31, 2000 AD lands on a Monday."},
    };
    std::vector<Job> jobs;
    for (const Case &c : cases)
        jobs.push_back({c.command, "x", {}, ""});
    const std::vector<Result> r = Dosbox().batch(jobs);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        EXPECT_EQ(r[k].out, crlf(answer(cases[k].line) + CREDIT)) << cases[k].command;
        EXPECT_EQ(r[k].status, 0) << cases[k].command;
    }
}

TEST(DosKalvont, ImproperDatesAndArgumentCountsEndWithStatus1)
{
    const std::vector<Job> jobs = {
        {"KALVONT.EXE 12", "x", {}, ""},
        {"KALVONT.EXE 12 25", "x", {}, ""},
        {"KALVONT.EXE 12 25 1999 x", "x", {}, ""},
        {"KALVONT.EXE 0 1 1", "x", {}, ""},
        {"KALVONT.EXE 13 1 1", "x", {}, ""},
        {"KALVONT.EXE 1 0 1", "x", {}, ""},
        {"KALVONT.EXE 1 32 1", "x", {}, ""},
        {"KALVONT.EXE 1 1 30002", "x", {}, ""},
        {"KALVONT.EXE 1 1 -30002", "x", {}, ""},
        {"KALVONT.EXE 1 1 65537", "x", {}, ""},  // 1 in 16 bits
        {"KALVONT.EXE 65548 1 1", "x", {}, ""},
        {"KALVONT.EXE 1 1 99999999999999999999", "x", {}, ""},
        {"KALVONT.EXE 1 1 -99999999999999999999", "x", {}, ""},
        {"KALVONT.EXE x 1 1", "x", {}, ""},
    };
    const std::vector<Result> r = Dosbox().batch(jobs);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        EXPECT_EQ(r[k].out, crlf(IMPROPER)) << jobs[k].command;
        EXPECT_EQ(r[k].status, 1) << jobs[k].command;
    }
}

TEST(DosKalvont, TheWholeDialogueThroughRedirectedInput)
{
    const std::string dec25 = answer("December 25, 1999 AD lands on a Saturday.");
    const std::vector<Job> jobs = {
        {"KALVONT.EXE", "12 25 1999\r\nN\r\n2 29 2000\r\nq", {}, ""},
        {"KALVONT.EXE", "\r\n\r\n  \t\r\n12\r\n\r\n25\r\n 1999 x", {}, ""},
        {"KALVONT.EXE", "3 4 2005\r\nN 7", {}, ""},  // at the end, the last words stand
        {"KALVONT.EXE", "", {}, ""},                 // nothing typed: improper
        {"KALVONT.EXE", "13 1 1\r\n", {}, ""},
    };
    const std::vector<Result> r = Dosbox().batch(jobs);
    EXPECT_EQ(r[0].out, crlf(PROMPTS + dec25 + PROMPTS
                             + answer("February 29, 2000 AD lands on a Tuesday.") + CREDIT));
    EXPECT_EQ(r[1].out, crlf(PROMPTS + dec25 + CREDIT));
    EXPECT_EQ(r[2].out, crlf(PROMPTS + answer("March 4, 2005 AD lands on a Friday.") + PROMPTS
                             + answer("July 4, 2005 AD lands on a Monday.") + CREDIT));
    EXPECT_EQ(r[3].out, crlf(PROMPTS + IMPROPER));
    EXPECT_EQ(r[4].out, crlf(PROMPTS + IMPROPER));
    const int statuses[] = {0, 0, 0, 1, 1};
    for (std::size_t k = 0; k < jobs.size(); ++k)
        EXPECT_EQ(r[k].status, statuses[k]) << jobs[k].input;
}

TEST(DosKalvont, AControlZInRedirectedInputEndsItAndNothingAfterItIsRead)
{
    // As EDIT, EDLIN and COPY CON end a text file; the last words then stand.
    struct Case {
        std::string input, out;
    };
    // Blanks that put the words after them beyond the program's first read.
    const std::string blanks(8192, ' ');
    const std::string dec25 = PROMPTS + answer(date_line(12, 25, 1999));
    const Case cases[] = {
        {"12 25 1999\r\nN\r\n\x1A", dec25 + dec25},
        {std::string("12 25 1999\r\nN\r\n\x1A") + blanks + "1 1 2000\r\nq", dec25 + dec25},
        {"12 25 1999\r\nN\r\n2\x1A 29 2000\r\n", dec25 + PROMPTS + answer(date_line(2, 25, 1999))},
    };
    std::vector<Job> jobs;
    for (const Case &c : cases)
        jobs.push_back({"KALVONT.EXE", c.input, {}, ""});
    const std::vector<Result> r = Dosbox().batch(jobs);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        EXPECT_EQ(r[k].out, crlf(cases[k].out + CREDIT)) << k;
        EXPECT_EQ(r[k].status, 0) << k;
    }
}

TEST(DosKalvont, AtTheConsole)
{
    struct Case {
        const char *name;
        std::string command;
        Keys keys;
        std::string out;
    };
    const std::string dec25 = answer(date_line(12, 25, 1999));
    const Keys broken = typed("12\r25\r1999\r") + Keys{BREAK} + typed("N1\r1\r2000\r")
                        + Keys{BREAK, BREAK} + typed("x");
    const Case cases[] = {
        {"N and n loop", "KALVONT.EXE", typed("1\r1\r2000\rN2\r2\r2000\rn3\r3\r-3\rq"),
         PROMPTS + answer(date_line(1, 1, 2000)) + PROMPTS + answer(date_line(2, 2, 2000)) + PROMPTS
             + answer(date_line(3, 3, -3)) + CREDIT},
        {"Up ends it", "KALVONT.EXE 12 25 1999", {UP}, dec25 + CREDIT},
        {"F1 ends it", "KALVONT.EXE 12 25 1999", {F1}, dec25 + CREDIT},
        {"Escape ends it", "KALVONT.EXE 12 25 1999", {ESCAPE}, dec25 + CREDIT},
        {"Control-C is a key", "KALVONT.EXE 12 25 1999", {CONTROL_C}, dec25 + CREDIT},
        {"a whole date on the month's line gives the month", "KALVONT.EXE",
         typed("12 25 1999\r3\r4\rx"), PROMPTS + answer(date_line(12, 3, 4)) + CREDIT},
        {"the improper date's key", "KALVONT.EXE 13 1 1", {UP}, IMPROPER},
        {"Control-Z and Enter end input: the last words stand", "KALVONT.EXE",
         typed("12\r25\r1999\rN\x1a\rx"), PROMPTS + dec25 + PROMPTS + dec25 + CREDIT},
        {"Control-Break is no key: the next key is", "KALVONT.EXE", broken,
         PROMPTS + dec25 + PROMPTS + answer(date_line(1, 1, 2000)) + CREDIT},
    };
    std::vector<Job> jobs;
    for (const Case &c : cases)
        jobs.push_back({c.command, "", c.keys, ""});
    const std::vector<Result> r = Dosbox().batch(jobs);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const Case &c = cases[k];
        EXPECT_EQ(r[k].out, crlf(c.out)) << c.name;
        EXPECT_EQ(r[k].status, c.out == IMPROPER ? 1 : 0) << c.name;
        EXPECT_EQ(r[k].next, NEXT_TYPED) << c.name << ": a key left unread";
    }
}

TEST(DosKalvont, ALineHeadedByACursorFunctionOrAltKeyIsThatAnswers)
{
    // DOS keeps such a key in the line as 0 and its scan code: the answer is
    // empty (month and day 0, year 0), the rest of its line is dropped, the
    // next prompt waits for a line, and the key prompt for a key.
    const Key F3{0x3d, 0}, ALT_X{0x2d, 0};
    struct Head {
        const char *name;
        Key key;
    };
    const Head heads[] = {{"Up", UP}, {"F3", F3}, {"Alt-X", ALT_X}};
    std::vector<Job> jobs;
    std::vector<std::string> names, outs;
    for (const Head &head : heads) {
        for (int prompt = 0; prompt < 3; ++prompt) {
            Keys keys;
            const char *const lines[3] = {"12\r", "25\r", "1999\r"};
            for (int k = 0; k < 3; ++k) {
                if (k == prompt)
                    keys.push_back(head.key);
                const Keys line = typed(k == prompt ? "7\r" : lines[k]);
                keys.insert(keys.end(), line.begin(), line.end());
            }
            keys.push_back(typed("q")[0]);
            jobs.push_back({"KALVONT.EXE", "", keys, ""});
            names.push_back(std::string(head.name) + " at prompt " + std::to_string(prompt));
            outs.push_back(prompt < 2 ? PROMPTS + IMPROPER
                                      : PROMPTS + answer(date_line(12, 25, 0)) + CREDIT);
        }
    }
    const std::vector<Result> r = Dosbox().batch(jobs);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        EXPECT_EQ(r[k].out, crlf(outs[k])) << names[k];
        EXPECT_EQ(r[k].status, outs[k] == PROMPTS + IMPROPER ? 1 : 0) << names[k];
        EXPECT_EQ(r[k].next, NEXT_TYPED) << names[k] << ": a key left unread";
    }
}

TEST(DosKalvont, TheDialogueOnTheScreen)
{
    // DOS shows each line as it is typed, Enter going on to the next row;
    // the key at the continue prompt is not shown.
    Job typed_ahead{"KALVONT.EXE", "", typed("12 25 1999\r3\r4\rN7\r4\r-44\rx"), ""};
    typed_ahead.screen = true;
    Job improper{"KALVONT.EXE 13 1 1", "", {UP}, ""};
    improper.screen = true;
    const std::vector<Result> r = Dosbox().batch({typed_ahead, improper});
    const std::string shown =
        "\n\n\nPlease enter month: 12 25 1999\n\n\nPlease enter day: 3\n\n\nPlease enter year: 4\n"
        + answer(date_line(12, 3, 4))
        + "\n\n\nPlease enter month: 7\n\n\nPlease enter day: 4\n\n\nPlease enter year: -44\n"
        + answer(date_line(7, 4, -44)) + CREDIT;
    EXPECT_EQ(r[0].out, screen(SCREEN_MARK + "\n" + shown));
    EXPECT_EQ(r[0].status, 0);
    EXPECT_EQ(r[0].next, NEXT_TYPED);
    EXPECT_EQ(r[1].out, screen(SCREEN_MARK + "\n" + IMPROPER));
    EXPECT_EQ(r[1].status, 1);
    EXPECT_EQ(r[1].next, NEXT_TYPED);
}

// An offset from a program's PSP, as the linker's map beside it gives it:
// __stack_floor, the memory it needs (its stack's floor), or __bss_end, where
// its data ends.
std::size_t map_offset(const fs::path &program, const std::string &symbol)
{
    std::ifstream map(program.string() + ".map");
    for (std::string line; std::getline(map, line);)
        if (line.find(symbol + " = ") != std::string::npos)
            return std::stoul(line, nullptr, 16);
    throw std::runtime_error("no " + symbol + " in the map of " + program.string());
}

// The paragraphs of the smallest block a program takes: its stack's floor,
// and its first word, the block's last.
std::size_t smallest_block(const fs::path &program)
{
    return (map_offset(program, "__stack_floor") + 2 + 15) / 16;
}

// GAP's command for a gap of `paragraphs`, and `data_end` when not 0.
std::string gap(std::size_t paragraphs, std::size_t data_end = 0)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, data_end ? " %04zX %04zX" : " %04zX", paragraphs, data_end);
    return "GAP" + std::string(hex);
}

// The programs in a gap, each doing what needs most of its stack: KALVONT
// answering a date, INSTALL copying (with the copy's 8 KiB block).
struct GapProgram {
    std::string name, command, input, out;
};
const GapProgram GAP_PROGRAMS[] = {
    {"KALVONT.EXE", "KALVONT.EXE 12 25 1999", "x", answer(date_line(12, 25, 1999)) + CREDIT},
    {"INSTALL.EXE", "INSTALL.EXE", "y", WELCOME + "1 file copied to C:\\DEST\n" + CLOSING},
};

// Both programs, each run in the smallest free block that DOSBox's loader
// takes for the image (its size and 512 bytes), which does not hold its
// zeroed data, in one too small for its stack and in one just large enough,
// below memory that GAP holds and checks: what does not fit is refused before
// a byte is written past the block (but for the frame DOSBox itself leaves at
// the top of the segment, which GAP leaves out).
TEST(DosStart, ABlockTooSmallIsRefusedAndNothingBeyondItChanges)
{
    Dosbox dos;
    fs::create_directory(dos.c / "DEST");
    struct Run {
        const GapProgram *program;
        std::size_t paragraphs;
        bool fits;
    };
    std::vector<Job> jobs;
    std::vector<Run> runs;
    for (const GapProgram &p : GAP_PROGRAMS) {
        const std::size_t fits = smallest_block(BUILD / p.name);
        const std::size_t image = (fs::file_size(BUILD / p.name) + 0x10) / 16 + 0x20;
        for (std::size_t paragraphs : {image, fits - 1, fits}) {
            jobs.push_back({gap(paragraphs), "", {}, ""});
            jobs.push_back({p.command, p.input, {}, "C:\\DEST;Z:\\"});
            jobs.push_back({"GAP", "", {}, ""});
            runs.push_back({&p, paragraphs, paragraphs == fits});
        }
    }
    const std::vector<Result> r = dos.batch(jobs);
    for (std::size_t k = 0; k < jobs.size(); k += 3) {
        const GapProgram &p = *runs[k / 3].program;
        const bool fits = runs[k / 3].fits;
        const std::string what =
            p.name + " in " + std::to_string(runs[k / 3].paragraphs) + " paragraphs";
        EXPECT_EQ(r[k].status, 0) << what << ": GAP could not make the gap";
        EXPECT_EQ(r[k + 1].out, fits ? crlf(p.out) : "Not enough memory\r\n") << what;
        EXPECT_EQ(r[k + 1].status, fits ? 0 : 255) << what;
        EXPECT_EQ(r[k + 2].status, 0) << what << ": memory beyond its block changed";
    }
}

// Each program in the smallest block it takes, which GAP fills with a
// pattern first: its stack, from the block's top, stays within the reserve
// the linker leaves it, clear of the paragraph just above its data, and the
// memory the map says it needs is what it needs.
TEST(DosStart, InTheSmallestBlockTheStackStaysClearOfTheData)
{
    Dosbox dos;
    fs::create_directory(dos.c / "DEST");
    std::vector<Job> jobs;
    for (const GapProgram &p : GAP_PROGRAMS) {
        const fs::path program = BUILD / p.name;
        jobs.push_back(
            {gap(smallest_block(program), map_offset(program, "__bss_end")), "", {}, ""});
        jobs.push_back({p.command, p.input, {}, "C:\\DEST;Z:\\"});
        jobs.push_back({"GAP", "", {}, ""});
    }
    const std::vector<Result> r = dos.batch(jobs);
    for (std::size_t k = 0; k < jobs.size(); k += 3) {
        const std::string &name = GAP_PROGRAMS[k / 3].name;
        EXPECT_EQ(r[k].status, 0) << name << ": GAP could not make the gap";
        EXPECT_EQ(r[k + 1].out, crlf(GAP_PROGRAMS[k / 3].out)) << name;
        EXPECT_EQ(r[k + 1].status, 0) << name;
        EXPECT_EQ(r[k + 2].status, 0) << name << ": 4, its stack came down to its data";
    }
}

TEST(DosStart, OnA386TheProgramsRun)
{
    // The oldest processor DOSBox offers; older ones are refused at the start.
    Dosbox dos;
    dos.cputype = "386";
    const std::vector<Result> r = dos.batch({
        {kalvont(12, 25, 1999), "x", {}, ""},
        {"INSTALL.EXE", "n", {}, ""},
    });
    EXPECT_EQ(r[0].out, crlf(answer(date_line(12, 25, 1999)) + CREDIT));
    EXPECT_EQ(r[0].status, 0);
    EXPECT_EQ(r[1].out, crlf(WELCOME + DECLINE));
    EXPECT_EQ(r[1].status, 255);
}

// The installer, INSTALL.EXE, with KALVONT.EXE beside it in C:\.
class DosInstall : public ::testing::Test {
protected:
    // The entries of `dir` on the host.
    static std::size_t entries(const fs::path &dir)
    {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    // Declined after a result line that begins with `start`.
    static void expect_declined(const Result &r, const std::string &start)
    {
        const std::string begins = crlf(WELCOME + start), ends = crlf(DECLINE);
        EXPECT_EQ(r.out.compare(0, begins.size(), begins), 0) << r.out;
        EXPECT_TRUE(r.out.size() >= begins.size() + ends.size()
                    && r.out.compare(r.out.size() - ends.size(), ends.size(), ends) == 0)
            << r.out;
        EXPECT_EQ(r.status, 255);
    }

    Dosbox dos;
    const std::string kalvont = dos.read("KALVONT.EXE");
};

TEST_F(DosInstall, YCopiesIntoTheFirstEntryAndReplacesAnOlderCopyWhole)
{
    struct Case {
        std::string dir, input;
        Keys keys;
    };
    const Case cases[] = {
        {"LOWER", "y", {}},
        {"UPPER", "Y", {}},
        {"OLDER", "y", {}},
        {"TYPED", "", typed("yx")},
        // Control-Break, before the answer and the last key. DOSBox drops one
        // at the buffer's head each time a program asks what the console is,
        // as the installer does a few times before its question: those
        // typed ahead outlast that, as one pressed at the question would.
        {"BROKEN", "", Keys(8, BREAK) + typed("y") + Keys{BREAK} + typed("x")},
    };
    std::vector<Job> jobs;
    for (const Case &c : cases) {
        fs::create_directory(dos.c / c.dir);
        jobs.push_back({"INSTALL.EXE", c.input, c.keys, "C:\\" + c.dir + ";Z:\\"});
    }
    dos.write("OLDER/KALVONT.EXE", "an older calculator, longer than this one\n" + kalvont);
    const std::vector<Result> r = dos.batch(jobs);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const std::string &dir = cases[k].dir;
        EXPECT_EQ(r[k].out, crlf(WELCOME + "1 file copied to C:\\" + dir + "\n" + CLOSING)) << dir;
        EXPECT_EQ(r[k].status, 0) << dir;
        EXPECT_EQ(r[k].next, cases[k].keys.empty() ? -1 : NEXT_TYPED) << dir;
        EXPECT_EQ(dos.read(dir + "/KALVONT.EXE"), kalvont) << dir;
        EXPECT_EQ(entries(dos.c / dir), 1u) << dir << ": the copy was left beside it";
    }
}

TEST_F(DosInstall, AnyOtherKeyDeclinesAndTakesAllOfIt)
{
    fs::create_directory(dos.c / "DEST");
    // For "Press any key to abort.": not the x typed after the run, which a
    // second code left unread would take the place of, unseen.
    const Key q{0x10, 'q'};
    const std::vector<Job> jobs = {
        {"INSTALL.EXE", "n", {}, "C:\\DEST;Z:\\"},
        {"INSTALL.EXE", "\x1b", {}, "C:\\DEST;Z:\\"},
        {"INSTALL.EXE", "", {}, "C:\\DEST;Z:\\"},  // the end of input
        {"INSTALL.EXE", "", {{0x31, 'n'}, q}, "C:\\DEST;Z:\\"},
        {"INSTALL.EXE", "", {UP, q}, "C:\\DEST;Z:\\"},
        {"INSTALL.EXE", "", {F1, q}, "C:\\DEST;Z:\\"},
        {"INSTALL.EXE", "", {ESCAPE, q}, "C:\\DEST;Z:\\"},
        {"INSTALL.EXE", "", {CONTROL_C, q}, "C:\\DEST;Z:\\"},
    };
    const std::vector<Result> r = dos.batch(jobs);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        EXPECT_EQ(r[k].out, crlf(WELCOME + DECLINE)) << k;
        EXPECT_EQ(r[k].status, 255) << k;
        EXPECT_EQ(r[k].next, jobs[k].keys.empty() ? -1 : NEXT_TYPED) << k << ": a key left unread";
    }
    EXPECT_EQ(entries(dos.c / "DEST"), 0u);
}

TEST_F(DosInstall, AControlZInRedirectedInputEndsItAndNothingAfterItIsRead)
{
    struct Case {
        std::string input;
        bool copies;
    };
    const Case cases[] = {
        {"y\x1A", true},  // as COPY CON writes it
        {"y\r\n\x1Ax", true},
        {"\x1Ay", false},  // the end of input, not the y after it
    };
    std::vector<Job> jobs;
    for (const Case &c : cases) {
        const std::string dir = "DEST" + std::to_string(jobs.size());
        fs::create_directory(dos.c / dir);
        jobs.push_back({"INSTALL.EXE", c.input, {}, "C:\\" + dir + ";Z:\\"});
    }
    const std::vector<Result> r = dos.batch(jobs);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const std::string dir = "DEST" + std::to_string(k);
        if (cases[k].copies) {
            EXPECT_EQ(r[k].out, crlf(WELCOME + "1 file copied to C:\\" + dir + "\n" + CLOSING))
                << k;
            EXPECT_EQ(r[k].status, 0) << k;
        } else {
            EXPECT_EQ(r[k].out, crlf(WELCOME + DECLINE)) << k;
            EXPECT_EQ(r[k].status, 255) << k;
        }
        EXPECT_EQ(entries(dos.c / dir), cases[k].copies ? 1u : 0u) << k;
    }
}

TEST_F(DosInstall, AFirstEntryThatIsNoDirectoryOrThisOneDeclines)
{
    dos.write("AFILE.TXT", "a file in the way\n");
    struct Case {
        std::string path, result;
    };
    const Case cases[] = {
        {"C:\\MISSING;Z:\\", "Cannot copy KALVONT.EXE to C:\\MISSING: no such directory\n"},
        {"C:\\AFILE.TXT;Z:\\", "Cannot copy KALVONT.EXE to C:\\AFILE.TXT: not a directory\n"},
        {"C:\\;Z:\\", "Cannot copy KALVONT.EXE to C:\\: a file cannot be copied onto itself\n"},
        {";Z:\\", "Cannot copy KALVONT.EXE to .: a file cannot be copied onto itself\n"},
    };
    std::vector<Job> jobs;
    for (const Case &c : cases)
        jobs.push_back({"INSTALL.EXE", "y", {}, c.path});
    const std::vector<Result> r = dos.batch(jobs);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        EXPECT_EQ(r[k].out, crlf(WELCOME + cases[k].result + DECLINE)) << cases[k].path;
        EXPECT_EQ(r[k].status, 255) << cases[k].path;
    }
    EXPECT_EQ(dos.read("AFILE.TXT"), "a file in the way\n");
    EXPECT_EQ(dos.read("KALVONT.EXE"), kalvont);
}

TEST_F(DosInstall, AKalvontThatIsADirectoryIsNoRegularFile)
{
    // Drive D:, where KALVONT.EXE beside the installer is a directory: DOS
    // refuses to open it ("access denied"), and it is told as what it is.
    const fs::path d = dos.root / "D";
    fs::create_directories(d / "KALVONT.EXE");
    fs::copy_file(dos.c / "INSTALL.EXE", d / "INSTALL.EXE");
    fs::create_directory(dos.c / "DEST");
    dos.setup = "mount d \"" + d.string() + "\"\n";
    Job job{"INSTALL.EXE", "y", {}, "C:\\DEST;Z:\\"};
    job.drive = "D:";
    const std::vector<Result> r = dos.batch({job});
    EXPECT_EQ(r[0].out, crlf(WELCOME + "Cannot copy KALVONT.EXE to C:\\DEST: not a regular file\n"
                             + DECLINE));
    EXPECT_EQ(r[0].status, 255);
    EXPECT_EQ(entries(dos.c / "DEST"), 0u);
}

TEST_F(DosInstall, ABareDriveIsItsCurrentDirectory)
{
    // Drive D:, whose current directory is D:\SUB, not its root, holding an
    // older copy and the installer: the folder itself for the last run, which
    // is started there.
    const fs::path d = dos.root / "D";
    fs::create_directories(d / "SUB" / "INNER");
    std::ofstream(d / "SUB" / "KALVONT.EXE", std::ios::binary) << "an older calculator\n";
    fs::copy_file(dos.c / "INSTALL.EXE", d / "SUB" / "INSTALL.EXE");
    dos.setup = "mount d \"" + d.string() + "\"\ncd D:\\SUB\n";
    std::vector<Job> jobs = {
        {"INSTALL.EXE", "y", {}, "D:;Z:\\"},
        {"INSTALL.EXE", "y", {}, "d:INNER;Z:\\"},
        {"INSTALL.EXE", "y", {}, "D:;Z:\\"},
    };
    jobs[2].drive = "D:";
    const std::vector<Result> r = dos.batch(jobs);
    EXPECT_EQ(r[0].out, crlf(WELCOME + "1 file copied to D:\n" + CLOSING));
    EXPECT_EQ(r[0].status, 0);
    EXPECT_EQ(r[1].out, crlf(WELCOME + "1 file copied to d:INNER\n" + CLOSING));
    EXPECT_EQ(r[1].status, 0);
    EXPECT_EQ(file_text((d / "SUB" / "INNER" / "KALVONT.EXE").string()), kalvont);
    EXPECT_EQ(r[2].out, crlf(WELCOME
                             + "Cannot copy KALVONT.EXE to D:: a file cannot be copied "
                               "onto itself\n"
                             + DECLINE));
    EXPECT_EQ(r[2].status, 255);
    EXPECT_EQ(file_text((d / "SUB" / "KALVONT.EXE").string()), kalvont)
        << "the first run replaced no older copy";
    EXPECT_EQ(entries(d), 1u) << "a copy in D:'s root";
    EXPECT_EQ(entries(d / "SUB"), 3u) << "a copy left beside the two programs and INNER";
}

TEST_F(DosInstall, ACopyThatCannotBePutInPlaceLeavesNothingBehind)
{
    // A directory where the copy would go: the new copy is made, but can
    // neither replace it nor be renamed onto it.
    fs::create_directories(dos.c / "BLOCKED" / "KALVONT.EXE");
    const std::vector<Result> r = dos.batch({{"INSTALL.EXE", "y", {}, "C:\\BLOCKED;Z:\\"}});
    expect_declined(r[0], "Cannot copy KALVONT.EXE to C:\\BLOCKED: ");
    EXPECT_EQ(entries(dos.c / "BLOCKED"), 1u) << "the new copy was left beside the directory";
    EXPECT_TRUE(fs::is_directory(dos.c / "BLOCKED" / "KALVONT.EXE"));
}

TEST_F(DosInstall, ARenameRefusedAfterTheDeleteKeepsTheNewCopyAndSaysWhere)
{
    // Two names that DOS takes for one, as only the host can make them: DOS
    // deletes one as the older copy, then refuses the rename onto the other.
    // In a directory, and in a drive's root (E:), whose name ends in its
    // separator already.
    struct Case {
        fs::path dir;       // on the host
        std::string entry;  // on PATH
        std::string kept;   // the directory of the new copy's name
    };
    const Case cases[] = {
        {dos.c / "TWICE", "C:\\TWICE", "C:\\TWICE\\"},
        {dos.root / "E", "E:\\", "E:\\"},
    };
    std::vector<Job> jobs;
    for (const Case &c : cases) {
        fs::create_directory(c.dir);
        std::ofstream(c.dir / "KALVONT.EXE", std::ios::binary) << "an older calculator\n";
        std::ofstream(c.dir / "kalvont.exe", std::ios::binary) << "another older calculator\n";
        jobs.push_back({"INSTALL.EXE", "y", {}, c.entry + ";Z:\\"});
    }
    dos.setup = "mount e \"" + (dos.root / "E").string() + "\"\n";
    const std::vector<Result> r = dos.batch(jobs);
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const Case &c = cases[k];
        const std::string start = crlf(WELCOME + "Cannot copy KALVONT.EXE to " + c.entry
                                       + ": access denied; the new copy is " + c.kept);
        ASSERT_EQ(r[k].out.compare(0, start.size(), start), 0) << r[k].out;
        const std::size_t end = r[k].out.find('\r', start.size());
        ASSERT_NE(end, std::string::npos) << r[k].out;
        const std::string name = r[k].out.substr(start.size(), end - start.size());
        EXPECT_TRUE(!name.empty() && name.find('\\') == std::string::npos)
            << c.entry << ": the new copy is " << c.kept << name;
        EXPECT_EQ(r[k].out, start + name + "\r\n" + crlf(DECLINE));
        EXPECT_EQ(r[k].status, 255);
        EXPECT_EQ(file_text((c.dir / name).string()), kalvont) << c.entry;
        EXPECT_EQ(entries(c.dir), 2u) << c.entry << ": the new copy and one older";
    }
}

TEST_F(DosInstall, ADirectoryThatTakesNoFileIsToldFromAMissingCalculator)
{
    // DOSBox's drive Z:, its PATH, is there, but DOS makes no file in it and
    // says "file not found"; the words are a missing KALVONT.EXE's.
    const std::vector<Result> r = dos.batch({{"INSTALL.EXE", "y", {}, "Z:\\"}});
    const std::string refused =
        "Cannot copy KALVONT.EXE to Z:\\: cannot create a file there (DOS error 2)\n";
    EXPECT_EQ(r[0].out, crlf(WELCOME + refused + DECLINE));
    EXPECT_EQ(r[0].status, 255);
    fs::remove(dos.c / "KALVONT.EXE");
    fs::create_directory(dos.c / "DEST");
    const std::vector<Result> missing = dos.batch({{"INSTALL.EXE", "y", {}, "C:\\DEST;Z:\\"}});
    EXPECT_EQ(missing[0].out, crlf(WELCOME + "File not found: KALVONT.EXE\n" + DECLINE));
    EXPECT_EQ(missing[0].status, 255);
    EXPECT_EQ(entries(dos.c / "DEST"), 0u);
}

TEST_F(DosInstall, AnEntryOf237CharactersReachesDosAndOneOf238IsTooLong)
{
    // DOS itself takes paths of about 64 characters: the 237 fit the
    // installer's command, and DOS gives its answer.
    std::string fits = "C:\\DD";  // and \D to 237 characters
    while (fits.size() < 237)
        fits += fits.size() % 2 ? '\\' : 'D';
    const std::string too_long = fits + "E";
    const std::vector<Result> r = dos.batch({
        {"INSTALL.EXE", "y", {}, fits + ";Z:\\"},
        {"INSTALL.EXE", "y", {}, too_long + ";Z:\\"},
    });
    expect_declined(r[0], "Cannot copy KALVONT.EXE to " + fits + ": ");
    EXPECT_EQ(r[0].out.find("too long"), std::string::npos) << r[0].out;
    EXPECT_EQ(r[1].out, crlf(WELCOME + "Cannot copy KALVONT.EXE: the directory name is too long\n"
                             + DECLINE));
    EXPECT_EQ(r[1].status, 255);
}

TEST_F(DosInstall, OnTheScreenItClearsItFirst)
{
    fs::create_directory(dos.c / "DEST");
    Job copies{"INSTALL.EXE", "", typed("Yx"), "C:\\DEST;Z:\\"};
    copies.screen = true;
    Job declines{"INSTALL.EXE", "", {UP, {0x10, 'q'}}, "C:\\DEST;Z:\\"};  // q: see above
    declines.screen = true;
    // As DOS's CLS clears it: a screen of 50 rows in colours of the user's
    // own stays so, and its colours are those of every cell after.
    Job tall = copies;
    tall.screen_setup = "VIDEO S";
    const std::vector<Result> r = dos.batch({copies, declines, tall, {"VIDEO", "", {}, ""}});
    EXPECT_EQ(r[0].out, screen(WELCOME + "1 file copied to C:\\DEST\n" + CLOSING));
    EXPECT_EQ(r[0].status, 0);
    EXPECT_EQ(r[1].out, screen(WELCOME + DECLINE));
    EXPECT_EQ(r[1].status, 255);
    EXPECT_EQ(r[2].out, screen(WELCOME + "1 file copied to C:\\DEST\n" + CLOSING, 50));
    EXPECT_EQ(r[2].status, 0);
    EXPECT_EQ(r[3].status, 0x1E) << "the colours after: 0 when the cells differ";
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(r[k].next, NEXT_TYPED) << k;
    EXPECT_EQ(dos.read("DEST/KALVONT.EXE"), kalvont);
}

}  // namespace
