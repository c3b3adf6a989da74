// The Windows build, KALVONT.EXE, INSTALL.EXE and KEYPROBE.EXE, run under Wine
// through pipes and at a pseudo-terminal, where Wine gives them a console.
// Line ends are CR LF; at a terminal, Wine's console adds cursor sequences.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "key_cases.h"
#include "process.h"
#include "texts.h"

namespace fs = std::filesystem;

namespace {

const std::string DIR = WINDOWS_BUILD;
const std::string KALVONT_EXE = DIR + "/KALVONT.EXE";
const std::string INSTALL_EXE = DIR + "/INSTALL.EXE";
const std::string KEYPROBE_EXE = DIR + "/tests/KEYPROBE.EXE";
const std::string PUTKEYS_EXE = DIR + "/tests/PUTKEYS.EXE";
const std::string VERPROBE_EXE = DIR + "/tests/VERPROBE.EXE";
const std::string MANPROBE_EXE = DIR + "/tests/MANPROBE.EXE";
const std::string COPYPROBE_EXE = DIR + "/tests/COPYPROBE.EXE";

// Wine's own settings, and `more`, for the program's environment.
Strings wine_env(const Strings &more = {})
{
    Strings env = more;
    env.push_back("WINEDEBUG=-all");
    for (const char *name : {"WINEPREFIX", "HOME"})
        if (const char *value = std::getenv(name))
            env.push_back(std::string(name) + "=" + value);
    return env;
}

// Under a machine's heavy load (all of CI's stages side by side), Wine now and
// then ends a start with status 1 in a few milliseconds, with nothing on
// either stream: before the program runs, since none that the suite starts
// ends so (kalvont prints its report first, the probes their reason, cmd its
// batch's lines). Such a start is made once more, and said so; a second one
// fails the test as any wrong status does.
Outcome wine(Strings argv, const std::string &input, const Strings &env = wine_env(),
             const std::string &dir = "")
{
    argv.insert(argv.begin(), WINE);
    Outcome o = run(argv, input, env, dir);
    if (o.status == 1 && o.out.empty() && o.err.empty()) {
        std::cerr << "Wine ended " << argv[1]
                  << " with status 1 before it wrote anything: started again\n";
        o = run(argv, input, env, dir);
    }
    return o;
}

// What a terminal shows, without carriage returns and Wine's cursor sequences,
// of which "cursor right" (ESC [ n C) is how it writes blanks.
std::string plain(const std::string &screen)
{
    std::string out;
    for (std::size_t k = 0; k < screen.size(); ++k) {
        if (screen[k] == '\x1b' && k + 1 < screen.size() && screen[k + 1] == '[') {
            std::size_t start = k += 2;
            while (k < screen.size() && !(screen[k] >= 0x40 && screen[k] <= 0x7e))
                ++k;
            if (k < screen.size() && screen[k] == 'C')
                out.append(k > start ? std::stoul(screen.substr(start, k - start)) : 1, ' ');
        } else if (screen[k] != '\r') {
            out += screen[k];
        }
    }
    return out;
}

// The Windows form of a path on this machine: Wine's drive Z: is the root.
std::string windows_path(const fs::path &path)
{
    std::string out = "Z:" + path.string();
    for (char &c : out)
        if (c == '/')
            c = '\\';
    return out;
}

TEST(Windows, AnswersThroughPipesWithCrlf)
{
    struct Case {
        Strings args;
        std::string input, out;
        int status;
    };
    const std::string dec25 = answer("December 25, 1999 AD lands on a Saturday.");
    const Case cases[] = {
        {{"12", "25", "1999"}, "x", dec25 + CREDIT, 0},
        {{"1", "1", "-30001"},
         "x",
         answer("January 1, 30001 BC lands on a Wednessday.") + CREDIT,
         0},
        {{"7th", "+5", "abc"}, "x", answer("July 5, 0 AD lands on a Tuesday.") + CREDIT, 0},
        {{},
         "12 25 1999\r\nN\r\n2 29 2000\r\nq",
         PROMPTS + dec25 + PROMPTS + answer("February 29, 2000 AD lands on a Tuesday.") + CREDIT,
         0},
        {{}, "12" + std::string(300, 'x') + " 25 1999\nq", PROMPTS + dec25 + CREDIT, 0},
        {{},
         "3 4 2005\nN 7",
         PROMPTS + answer("March 4, 2005 AD lands on a Friday.") + PROMPTS
             + answer("July 4, 2005 AD lands on a Monday.") + CREDIT,
         0},
        {{"12", "25"}, "x", IMPROPER, 1},
        {{"13", "1", "1"}, "x", IMPROPER, 1},
        {{"1", "1", "65537"}, "x", IMPROPER, 1},
        {{}, "", PROMPTS + IMPROPER, 1},
    };
    for (const Case &c : cases) {
        Strings argv{KALVONT_EXE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Outcome o = wine(argv, c.input);
        EXPECT_EQ(o.out, crlf(c.out)) << ::testing::PrintToString(c.args) << c.input;
        EXPECT_EQ(o.status, c.status) << ::testing::PrintToString(c.args) << c.input;
    }
}

// `exe` run in `dir` with `input` as its standard input: through a pipe, or
// from a file in `dir` that cmd redirects it from, as `exe < file`.
Outcome fed(const std::string &exe, const std::string &input, bool from_file, const fs::path &dir,
            const Strings &env)
{
    if (!from_file)
        return wine({exe}, input, env, dir.string());
    std::ofstream(dir / "input.txt", std::ios::binary) << input;
    std::ofstream(dir / "redirect.bat") << "@echo off\r\n"
                                        << windows_path(exe) << " < input.txt\r\n";
    return wine({"cmd", "/c", "redirect.bat"}, "", env, dir.string());
}

TEST(Windows, RedirectedInputIsReadAsATextFile)
{
    // A Control-Z ends it, as old tools end a text file, and what follows is
    // no input: the last words stand. A byte-order mark, as Notepad saves
    // "UTF-8 with BOM", is no part of it, but only at its head.
    struct Case {
        std::string input, out;
        int status;
    };
    const std::string bom = "\xEF\xBB\xBF",
                      dec25 = PROMPTS + answer("December 25, 1999 AD lands on a Saturday.");
    // Blanks that put the words after them beyond the program's first read.
    const std::string blanks(8192, ' ');
    const Case cases[] = {
        {"12 25 1999\r\nN\r\n\x1A", dec25 + dec25 + CREDIT, 0},
        {std::string("12 25 1999\r\nN\r\n\x1A") + blanks + "1 1 2000\r\nq", dec25 + dec25 + CREDIT,
         0},
        {"12 25 1999\r\nN\r\n2\x1A 29 2000\r\n",
         dec25 + PROMPTS + answer("February 25, 1999 AD lands on a Thursday.") + CREDIT, 0},
        {bom + "12 25 1999\r\nq", dec25 + CREDIT, 0},
        {"12 " + bom + "25 1999\r\nq", PROMPTS + IMPROPER, 1},
    };
    const fs::path dir = make_temp_dir("windows_test");
    ASSERT_FALSE(dir.empty());
    for (const Case &c : cases)
        for (bool from_file : {false, true}) {
            Outcome o = fed(KALVONT_EXE, c.input, from_file, dir, wine_env());
            const std::string what = (from_file ? "from a file: " : "through a pipe: ")
                                     + ::testing::PrintToString(c.input.substr(0, 40));
            EXPECT_EQ(o.out, crlf(c.out)) << what << "\nstandard error: " << o.err;
            EXPECT_EQ(o.status, c.status) << what;
        }
    fs::remove_all(dir);
}

// `exe` under Wine, in `dir` (empty: this one), with `pieces` through a pipe,
// each written once the program has taken all before it (the pipe holds
// nothing), so that each comes to a read of its own; within `patience`. Its
// standard output and status, -1 if it did not end.
Outcome piece_by_piece(const std::string &exe, const Strings &pieces, std::chrono::seconds patience,
                       const Strings &env = wine_env(), const std::string &dir = "")
{
    Outcome o{"", "", -1};
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return o;
    const Strings argv{WINE, exe};
    std::vector<char *> args, vars;
    for (const Strings *strings : {&argv, &env})
        for (const std::string &s : *strings)
            (strings == &argv ? args : vars).push_back(const_cast<char *>(s.c_str()));
    args.push_back(nullptr);
    vars.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if ((dir.empty() || chdir(dir.c_str()) == 0) && dup2(in[0], 0) == 0 && dup2(out[1], 1) == 1)
            execve(args[0], args.data(), vars.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    signal(SIGPIPE, SIG_IGN);  // the program may end before it has read all
    // Polls `holds` until it does, or the time is up.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    auto soon = [&deadline](const std::function<bool()> &holds) {
        while (!holds() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    for (const std::string &piece : pieces) {
        soon([&in] {
            int held;
            return ioctl(in[1], FIONREAD, &held) != 0 || held == 0;
        });
        if (write(in[1], piece.data(), piece.size()) != static_cast<ssize_t>(piece.size()))
            break;
    }
    close(in[1]);
    // Its few hundred bytes of output wait in the pipe until it has ended.
    int wstatus = 0;
    pid_t ended = 0;
    soon([&] { return (ended = waitpid(pid, &wstatus, WNOHANG)) != 0; });
    if (ended != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    } else {
        o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    }
    if (fcntl(out[0], F_SETFL, O_NONBLOCK) == 0) {
        char block[4096];
        for (ssize_t got; (got = read(out[0], block, sizeof block)) > 0;)
            o.out.append(block, static_cast<std::size_t>(got));
    }
    close(out[0]);
    return o;
}

TEST(Windows, AByteOrderMarkThatComesInPiecesThroughAPipeIsNoPartOfIt)
{
    const Outcome o = piece_by_piece(KALVONT_EXE,
                                     {"\xEF", "\xBB",
                                      "\xBF"
                                      "12 25 1999\r\nq"},
                                     std::chrono::seconds(20));
    EXPECT_EQ(o.out, crlf(PROMPTS + answer("December 25, 1999 AD lands on a Saturday.") + CREDIT));
    EXPECT_EQ(o.status, 0);
}

TEST(Windows, AByteOrderMarkReadAloneIsNoEndOfInput)
{
    // The mark fills the program's first read, and the dates come in the
    // next: the read that took only the mark must not pass for the end.
    const Outcome o =
        piece_by_piece(KALVONT_EXE, {"\xEF\xBB\xBF", "12 25 1999\nx"}, std::chrono::seconds(20));
    EXPECT_EQ(o.out, crlf(PROMPTS + answer("December 25, 1999 AD lands on a Saturday.") + CREDIT));
    EXPECT_EQ(o.status, 0);
}

TEST(Windows, ConsoleKeysComeAsZeroAndAScanCode)
{
    struct Case {
        const char *name, *bytes, *codes;
    };
    // Wine turns Escape and a key into that key with Alt (the Alt- cases).
    // Not typed here: Enter and ^C, which are a key only while the program
    // awaits one (typed ahead, Enter ends a line, which the key prompt skips,
    // and ^C is a signal). A terminal cannot tell when Wine's console awaits a
    // key; PUTKEYS can, and types them in the test below.
    const Case cases[] = {
        {"letter", "a", "97\n"},
        {"Escape", "\x1b", "27\n"},
        {"Up", "\x1b[A", "0\n72\n"},
        {"Left", "\x1b[D", "0\n75\n"},
        {"Home", "\x1b[H", "0\n71\n"},
        {"Del", "\x1b[3~", "0\n83\n"},
        {"PgDn", "\x1b[6~", "0\n81\n"},
        {"F1", "\x1bOP", "0\n59\n"},
        {"F5", "\x1b[15~", "0\n63\n"},
        {"F10", "\x1b[21~", "0\n68\n"},
        {"F11", "\x1b[23~", "0\n133\n"},
        {"F12", "\x1b[24~", "0\n134\n"},
        {"Alt-y", "\x1by", "0\n21\n"},
        {"Alt-N", "\x1bN", "0\n49\n"},
        {"Alt-m", "\x1bm", "0\n50\n"},
        {"Alt-1",
         "\x1b"
         "1",
         "0\n120\n"},
        {"Alt-0",
         "\x1b"
         "0",
         "0\n129\n"},
        {"Alt-=", "\x1b=", "0\n131\n"},
        {"Alt-Escape", "\x1b\x1b", "0\n1\n"},
        {"Alt-!", "\x1b!", "0\n120\n"},
        {"Alt-Space", "\x1b ", "0\n255\n"},
        {"Control-Space", "", "0\n3\n"},
        {"Shift-Tab", "\x1b[Z", "0\n15\n"},
        // Wine takes xterm's modifiers, not an Escape before a sequence.
        {"Alt-Up", "\x1b[1;3A", "0\n152\n"},
        {"Alt-F1", "\x1b[1;3P", "0\n104\n"},
        {"Alt-F12", "\x1b[24;3~", "0\n140\n"},
        {"Ctrl-Up", "\x1b[1;5A", "0\n72\n"},
    };
    Terminal t({WINE, KEYPROBE_EXE}, wine_env());
    ASSERT_TRUE(t.is_raw());  // Wine's console has the terminal: keys typed now are its
    std::string expected;
    for (const Case &c : cases) {
        // Each key once the last one's codes are out, so that Wine reads no two
        // as one sequence. These keys, typed between two reads, wait in the
        // console's input.
        t.type(*c.bytes ? c.bytes : std::string(1, '\0'));  // "": a zero byte
        expected += c.codes;
        // Wine's console may take seconds to start on a busy machine; the
        // first key waits in its input until then.
        int patience_ms = &c == cases ? 20000 : 5000;
        ASSERT_TRUE(t.shows(expected, plain, patience_ms)) << c.name << ": " << plain(t.screen);
    }
    t.type("q");
    EXPECT_EQ(t.finish(), 0);
    EXPECT_EQ(plain(t.screen), expected + "113\n");
}

// A key event as PUTKEYS takes it: the virtual key, the scan code, the
// character and the modifier state.
std::string event(unsigned vk, unsigned scan, unsigned ch, unsigned state)
{
    return std::to_string(vk) + "," + std::to_string(scan) + "," + std::to_string(ch) + ","
           + std::to_string(state);
}

// Modifier states and virtual keys, as <windows.h> numbers them.
// `exe` run by PUTKEYS at a console, which types each of `keys` once the
// program awaits a key.
Strings putting_keys(const std::string &exe, const Strings &keys)
{
    Strings argv{WINE, PUTKEYS_EXE, "\"" + windows_path(exe) + "\""};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return argv;
}

constexpr unsigned RIGHT_ALT = 0x1, LEFT_ALT = 0x2, RIGHT_CTRL = 0x4, LEFT_CTRL = 0x8, SHIFT = 0x10,
                   ENHANCED = 0x100;
const std::string X_KEY = event('X', 45, 'x', 0);  // any key, to end a program
constexpr unsigned VK_TAB = 0x09, VK_CLEAR = 0x0c, VK_RETURN = 0x0d, VK_SHIFT = 0x10,
                   VK_SPACE = 0x20, VK_NEXT = 0x22, VK_HOME = 0x24, VK_UP = 0x26, VK_DOWN = 0x28,
                   VK_DELETE = 0x2e, VK_MULTIPLY = 0x6a, VK_ADD = 0x6b, VK_SUBTRACT = 0x6d,
                   VK_F1 = 0x70, VK_F10 = 0x79, VK_F11 = 0x7a, VK_F12 = 0x7b;

// The codes the POSIX console gives for the key of that name in KEY_CASES,
// each on a line.
std::string posix_codes(const std::string &name)
{
    for (const KeyCase &c : KEY_CASES)
        if (name == c.name) {
            std::string lines;
            for (const char *p = c.codes; *p; ++p)
                lines += *p == ' ' ? '\n' : *p;
            return lines + "\n";
        }
    ADD_FAILURE() << "no such key case: " << name;
    return "";
}

TEST(Windows, KeyEventsGiveTheCodesThatAPosixTerminalsKeysGive)
{
    struct Case {
        const char *posix_name;
        Strings events;
    };
    const Case cases[] = {
        {"^C", {event('C', 46, 3, LEFT_CTRL)}},  // a key, not a signal, while a key is awaited
        {"Enter", {event(VK_RETURN, 28, '\r', 0)}},
        {"Alt-N", {event('N', 49, 'n', LEFT_ALT)}},
        {"Alt-!", {event('1', 2, '!', LEFT_ALT | SHIFT)}},
        {"Alt-Space", {event(VK_SPACE, 57, ' ', LEFT_ALT)}},
        {"Alt-Tab", {event(VK_TAB, 15, '\t', LEFT_ALT)}},
        {"Shift-Tab", {event(VK_TAB, 15, '\t', SHIFT)}},
        {"Control-Space", {event(VK_SPACE, 57, ' ', LEFT_CTRL)}},
        {"Up", {event(VK_UP, 72, 0, ENHANCED)}},
        {"F11", {event(VK_F11, 87, 0, 0)}},
        {"Alt-Up, xterm", {event(VK_UP, 72, 0, LEFT_ALT | ENHANCED)}},
        {"Alt-Down, xterm", {event(VK_DOWN, 80, 0, RIGHT_ALT | ENHANCED)}},
        {"Alt-Home, xterm", {event(VK_HOME, 71, 0, LEFT_ALT | ENHANCED)}},
        {"Alt-PgDn, xterm", {event(VK_NEXT, 81, 0, LEFT_ALT | ENHANCED)}},
        {"Alt-Del, xterm", {event(VK_DELETE, 83, 0, LEFT_ALT | ENHANCED)}},
        {"Ctrl-Alt-Up", {event(VK_UP, 72, 0, LEFT_ALT | RIGHT_CTRL | ENHANCED)}},
        {"Alt-keypad 5, xterm", {event(VK_CLEAR, 76, 0, LEFT_ALT)}},
        {"Alt-F1, xterm", {event(VK_F1, 59, 0, LEFT_ALT)}},
        {"Alt-F10, xterm", {event(VK_F10, 68, 0, LEFT_ALT)}},
        {"Alt-F11", {event(VK_F11, 87, 0, LEFT_ALT)}},
        {"Alt-F12, xterm", {event(VK_F12, 88, 0, LEFT_ALT)}},
        // AltGr, Right Alt with Left Ctrl, types its character: @ on a German keyboard.
        {"AltGr-q on a German keyboard", {event('Q', 16, '@', RIGHT_ALT | LEFT_CTRL)}},
        {"letter", {event(VK_SHIFT, 42, 0, SHIFT), event('A', 30, 'a', 0)}},  // Shift alone: no key
    };
    // Alt with the keypad's +, - and *, which a terminal sends as the main
    // block's: the PC's codes are the keypad keys' own scan codes.
    const struct {
        std::string event, codes;
    } keypad[] = {
        {event(VK_ADD, 78, '+', LEFT_ALT), "0\n78\n"},
        {event(VK_SUBTRACT, 74, '-', LEFT_ALT), "0\n74\n"},
        {event(VK_MULTIPLY, 55, '*', RIGHT_ALT), "0\n55\n"},
    };
    Strings argv{WINE, PUTKEYS_EXE, "\"" + windows_path(KEYPROBE_EXE) + "\""};
    std::string expected;
    for (const Case &c : cases) {
        argv.insert(argv.end(), c.events.begin(), c.events.end());
        expected += posix_codes(c.posix_name);
    }
    for (const auto &k : keypad) {
        argv.push_back(k.event);
        expected += k.codes;
    }
    argv.push_back(event('Q', 16, 'q', 0));
    Terminal t(argv, wine_env());
    ASSERT_TRUE(t.shows("console mode", plain, 20000)) << plain(t.screen);  // the program has ended
    EXPECT_EQ(t.finish(), 0);
    // The console's mode as it was: each key read puts it back.
    EXPECT_EQ(plain(t.screen), expected + "113\nconsole mode kept\n");
}

TEST(Windows, TheDialogueAtAConsole)
{
    // Wine's console takes the terminal raw when a read begins: only then do
    // keys typed reach it as a console's keys.
    Terminal t({WINE, KALVONT_EXE}, wine_env());
    auto answer_with = [&t](const std::string &prompt, const std::string &line) {
        ASSERT_TRUE(t.shows(prompt, plain)) << plain(t.screen);
        ASSERT_TRUE(t.is_raw());
        t.type(line);
    };
    answer_with("Please enter month: ", "12 25 1999\r");  // only the month is taken from this line
    answer_with("Please enter day: ", "7\r");
    answer_with("Please enter year: ", "2000\r");
    answer_with("December 7, 2000 AD lands on a Thursday.\n\n\n"
                "Press Any Key To Exit Or \"N\" To Input A New Date.\n\n\n",
                "x");  // no Enter, and not shown
    EXPECT_EQ(t.finish(), 0);
    const std::string screen = plain(t.screen);
    EXPECT_NE(screen.find("New Date.\n\n\n" + CREDIT), std::string::npos) << screen;
}

TEST(Windows, LinesPastedAheadAnswerTheNextPrompts)
{
    // The closing key comes from PUTKEYS, once the key read has begun.
    Terminal t(putting_keys(KALVONT_EXE, {X_KEY}), wine_env());
    ASSERT_TRUE(t.shows("Please enter month: ", plain, 20000)) << plain(t.screen);
    ASSERT_TRUE(t.is_raw());
    t.type("12\r25\r1999\r");
    ASSERT_TRUE(t.shows("December 25, 1999 AD lands on a Saturday.", plain)) << plain(t.screen);
    ASSERT_TRUE(t.shows("console mode kept", plain)) << plain(t.screen);
    EXPECT_EQ(t.finish(), 0);
}

TEST(Windows, TheWholeRestOfALineLongerThanTheBufferIsDropped)
{
    // The month's line is longer than the program's 4096-byte buffer: all of
    // its rest goes, and the next lines answer the day and the year. The
    // closing key comes from PUTKEYS, once the key read has begun.
    Terminal t(putting_keys(KALVONT_EXE, {X_KEY}), wine_env());
    auto answer_with = [&t](const std::string &prompt, const std::string &line) {
        ASSERT_TRUE(t.shows(prompt, plain, 20000)) << plain(t.screen);
        ASSERT_TRUE(t.is_raw());
        t.type(line);
    };
    answer_with("Please enter month: ", "12" + std::string(4200, ' ') + "9\r");
    answer_with("Please enter day: ", "4\r");
    answer_with("Please enter year: ", "1999\r");
    ASSERT_TRUE(t.shows("New Date.", plain)) << plain(t.screen);
    EXPECT_NE(plain(t.screen).find("December 4, 1999 AD lands on a Saturday."), std::string::npos)
        << plain(t.screen);
    ASSERT_TRUE(t.shows("console mode kept", plain)) << plain(t.screen);
    EXPECT_EQ(t.finish(), 0);
}

// The screen after the first answer's key prompt: what the next date shows.
std::string after_first_answer(const std::string &screen)
{
    const std::string p = plain(screen);
    const std::size_t at = p.find("New Date.");
    return at == std::string::npos ? std::string() : p.substr(at);
}

// Types Control-C at `t` once `prompt`, a key prompt, shows.
//
// Wine's console leaves ISIG on, in line and key reads alike: at a terminal
// ^C is never a byte for the console but SIGINT to the foreground group,
// which Wine makes a Control-C event; the program puts it back into its input
// as the ^C key while it awaits a key, and ends by it otherwise. So ^C is the
// key only once the program has entered key mode, and the terminal cannot
// show when: its settings are the same in both reads. The program writes the
// key prompt only once it is in key mode, though: the prompt on the screen is
// the evidence, and the terminal taken raw then says that the console has
// had a read (the program's first read takes it raw).
void control_c_at(Terminal &t, const std::string &prompt)
{
    ASSERT_TRUE(t.shows(prompt, plain, 20000)) << plain(t.screen);
    ASSERT_TRUE(t.is_raw());
    t.type("\x03");
}

TEST(Windows, ControlCAtAKeyPromptIsTheKey)
{
    struct Case {
        Strings args;
        std::string prompt, after;  // after: the screen from the prompt on, to the end
        int status;
    };
    const Case cases[] = {
        {{"12", "25", "1999"},
         "Press Any Key To Exit Or \"N\" To Input A New Date.",
         "\n\n\n" + CREDIT,
         0},
        {{"13", "1", "1999"}, "Press a key to abort.", "\n\n", 1},
    };
    for (const Case &c : cases) {
        Strings argv{WINE, KALVONT_EXE};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Terminal t(argv, wine_env());
        ASSERT_NO_FATAL_FAILURE(control_c_at(t, c.prompt)) << c.args[0];
        EXPECT_EQ(t.finish(), c.status) << c.args[0] << ": " << plain(t.screen);
        const std::string shown = plain(t.screen), tail = c.prompt + c.after;
        EXPECT_TRUE(shown.size() >= tail.size()
                    && shown.compare(shown.size() - tail.size(), tail.size(), tail) == 0)
            << shown;
    }
}

TEST(Windows, TheRestOfAYearsLineLongerThanTheBufferIsNoNextAnswer)
{
    // The year's line is longer than the buffer: its rest, waiting in the
    // console's line when the key prompt comes, is dropped there, and the
    // next date's lines answer it.
    Terminal t(putting_keys(KALVONT_EXE, {event('N', 49, 'n', 0), X_KEY}), wine_env());
    auto answer_with = [&t](const std::string &prompt, const std::string &line, auto view) {
        ASSERT_TRUE(t.shows(prompt, view, 20000)) << plain(t.screen);
        ASSERT_TRUE(t.is_raw());
        t.type(line);
    };
    answer_with("Please enter month: ", "12\r", plain);
    answer_with("Please enter day: ", "25\r", plain);
    answer_with("Please enter year: ", "1999" + std::string(4200, ' ') + "9\r", plain);
    answer_with("Please enter month: ", "1\r", after_first_answer);
    answer_with("Please enter day: ", "1\r", after_first_answer);
    answer_with("Please enter year: ", "2000\r", after_first_answer);
    ASSERT_TRUE(t.shows("console mode kept", plain)) << plain(t.screen);
    const std::string shown = plain(t.screen);
    EXPECT_NE(shown.find("December 25, 1999 AD lands on a Saturday."), std::string::npos) << shown;
    EXPECT_NE(shown.find("January 1, 2000 AD lands on a Saturday."), std::string::npos) << shown;
    EXPECT_EQ(t.finish(), 0);
}

// `text` typed key by key at line reads, as PUTKEYS steps: digits, blanks,
// Enter ('\r') and Control-Z.
Strings typed_at_lines(const std::string &text)
{
    Strings steps;
    for (char c : text) {
        std::string key;
        if (c >= '1' && c <= '9')
            key = event(c, c - '0' + 1, c, 0);  // the main block's digits: scan codes 2 to 10, 0 11
        else if (c == '0')
            key = event('0', 11, '0', 0);
        else if (c == ' ')
            key = event(VK_SPACE, 57, ' ', 0);
        else if (c == '\r')
            key = event(VK_RETURN, 28, '\r', 0);
        else if (c == '\x1A')
            key = event('Z', 44, 0x1A, LEFT_CTRL);
        else
            ADD_FAILURE() << "no key for " << ::testing::PrintToString(c);
        steps.push_back("line:" + key);
    }
    return steps;
}

TEST(Windows, AConsoleLineThatBeginsWithControlZEndsInput)
{
    // Windows' console read gives no bytes for such a line; Wine's hands the
    // Control-Z on (1A CR LF). Either way input ends there, and the words
    // typed last stand for those not typed. A Control-Z after a word is part
    // of that word. A Unix terminal keeps Control-Z its stop key: PUTKEYS
    // types it into the console.
    struct Case {
        const char *name;
        std::string lines;  // typed after the first date and N
        const char *answer;
    };
    const Case cases[] = {
        {"at the month", "\x1A\r", "December 25, 1999 AD lands on a Saturday."},
        {"at the day", "1\r\x1A\r", "January 25, 1999 AD lands on a Monday."},
        {"after a word", "2\x1A\r1\r2000\r", "February 1, 2000 AD lands on a Tuesday."},
    };
    for (const Case &c : cases) {
        Strings steps = typed_at_lines("12\r25\r1999\r");
        steps.push_back(event('N', 49, 'n', 0));
        for (const std::string &step : typed_at_lines(c.lines))
            steps.push_back(step);
        steps.push_back(X_KEY);
        Terminal t(putting_keys(KALVONT_EXE, steps), wine_env());
        ASSERT_TRUE(t.shows("console mode", plain, 20000)) << c.name << ": " << plain(t.screen);
        EXPECT_TRUE(t.shows("console mode kept", plain)) << c.name << ": " << plain(t.screen);
        const std::string next = after_first_answer(t.screen);
        EXPECT_NE(next.find(answer(c.answer) + CREDIT), std::string::npos)
            << c.name << ": " << next;
        EXPECT_EQ(t.finish(), 0) << c.name;
    }
}

class WindowsInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = make_temp_dir("windows_test");
        ASSERT_FALSE(root.empty());
        here = root / "here";
        fs::create_directory(here);
        std::ofstream(here / "KALVONT.EXE") << "a stand-in calculator\n";
    }
    void TearDown() override { fs::remove_all(root); }

    // INSTALL.EXE in `here`, with `first` as the first entry of PATH.
    Outcome install(const std::string &first, const std::string &keys)
    {
        return wine({INSTALL_EXE}, keys, wine_env({"WINEPATH=" + first}), here.string());
    }

    static std::string contents(const fs::path &file) { return file_text(file.string()); }

    fs::path root, here;
};

TEST_F(WindowsInstall, CopiesIntoTheFirstEntryGivenAsAWindowsPath)
{
    fs::create_directory(root / "a");
    const std::string a = windows_path(root / "a");
    Outcome o = install(a, "y");
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("1 file copied to " + a + "\r\n"), std::string::npos) << o.out;
    EXPECT_EQ(contents(root / "a" / "KALVONT.EXE"), "a stand-in calculator\n");

    // Replaced whole, and nothing left beside it.
    std::ofstream(root / "a" / "KALVONT.EXE") << "an older and longer calculator\n";
    EXPECT_EQ(install(a, "Y").status, 0);
    EXPECT_EQ(contents(root / "a" / "KALVONT.EXE"), "a stand-in calculator\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "a"), fs::directory_iterator()), 1);
}

TEST_F(WindowsInstall, DeclinesAndFailsAsOnPosix)
{
    fs::create_directory(root / "a");
    const std::string a = windows_path(root / "a");
    for (const char *keys : {"n", "\x1b", ""}) {
        Outcome o = install(a, keys);
        EXPECT_EQ(o.status, 255);
        EXPECT_NE(o.out.find(crlf(DECLINE)), std::string::npos);
        EXPECT_FALSE(fs::exists(root / "a" / "KALVONT.EXE"));
    }
    Outcome o = install(windows_path(root / "missing"), "y");
    EXPECT_NE(o.out.find(": no such directory\r\n"), std::string::npos) << o.out;
    EXPECT_EQ(o.status, 255);
    o = install("", "y");  // an empty first entry: this directory
    EXPECT_NE(o.out.find("Cannot copy KALVONT.EXE to .: a file cannot be copied onto itself\r\n"),
              std::string::npos)
        << o.out;
    EXPECT_EQ(o.status, 255);
    EXPECT_EQ(contents(here / "KALVONT.EXE"), "a stand-in calculator\n");
}

TEST_F(WindowsInstall, ReadsRedirectedInputAsATextFile)
{
    // A Control-Z ends the answer, whatever follows it; a byte-order mark
    // heading it is no part of it.
    struct Case {
        std::string input;
        bool copies;
    };
    const Case cases[] = {
        {"y\x1A", true},
        {"y\r\n\x1Ax", true},
        {"\x1Ay", false},
        {"\xEF\xBB\xBFy", true},
    };
    fs::create_directory(root / "a");
    const std::string a = windows_path(root / "a");
    for (const Case &c : cases)
        for (bool from_file : {false, true}) {
            Outcome o = fed(INSTALL_EXE, c.input, from_file, here, wine_env({"WINEPATH=" + a}));
            const std::string what = (from_file ? "from a file: " : "through a pipe: ")
                                     + ::testing::PrintToString(c.input.substr(0, 40));
            EXPECT_EQ(o.status, c.copies ? 0 : 255) << what;
            EXPECT_NE(o.out.find(c.copies ? "1 file copied to " + a + "\r\n" : crlf(DECLINE)),
                      std::string::npos)
                << what << "\n"
                << o.out;
            EXPECT_EQ(fs::remove(root / "a" / "KALVONT.EXE"), c.copies) << what;
        }
}

TEST_F(WindowsInstall, AByteOrderMarkReadAloneIsNoEndOfTheAnswer)
{
    // The mark fills the first read, the answer comes in the next.
    fs::create_directory(root / "a");
    const std::string a = windows_path(root / "a");
    const Outcome o = piece_by_piece(INSTALL_EXE, {"\xEF\xBB\xBF", "y"}, std::chrono::seconds(20),
                                     wine_env({"WINEPATH=" + a}), here.string());
    EXPECT_EQ(o.status, 0) << o.out;
    EXPECT_NE(o.out.find("1 file copied to " + a + "\r\n"), std::string::npos) << o.out;
    EXPECT_EQ(contents(root / "a" / "KALVONT.EXE"), "a stand-in calculator\n");
}

TEST_F(WindowsInstall, ControlCAtTheKeyPromptsIsAKeyThatDeclines)
{
    // ^C answers the question, and then the decline's own key prompt.
    fs::create_directory(root / "a");
    Terminal t({WINE, INSTALL_EXE}, wine_env({"WINEPATH=" + windows_path(root / "a")}),
               here.string());
    ASSERT_NO_FATAL_FAILURE(control_c_at(t, "Is that OK?   (Y/N)"));
    ASSERT_NO_FATAL_FAILURE(control_c_at(t, "Press any key to abort."));
    EXPECT_EQ(t.finish(), 255) << plain(t.screen);
    const std::string shown = plain(t.screen);
    EXPECT_NE(shown.find("(Y/N)\n\n" + DECLINE), std::string::npos) << shown;
    EXPECT_FALSE(fs::exists(root / "a" / "KALVONT.EXE"));
}

TEST_F(WindowsInstall, TakesTheLongestEntryThatFitsAndDeclinesOneLonger)
{
    // "COPY KALVONT.EXE  " and 237 more characters fill the command.
    const std::size_t prefix = windows_path(root).size() + 1;
    const std::string fits(237 - prefix, 'd'), too_long(238 - prefix, 'e');
    fs::create_directory(root / fits);
    fs::create_directory(root / too_long);
    EXPECT_EQ(windows_path(root / fits).size(), 237u);
    EXPECT_EQ(install(windows_path(root / fits), "y").status, 0);
    EXPECT_TRUE(fs::exists(root / fits / "KALVONT.EXE"));
    Outcome o = install(windows_path(root / too_long), "y");
    EXPECT_NE(o.out.find("\r\nCannot copy KALVONT.EXE: the directory name is too long\r\n"
                         + crlf(DECLINE)),
              std::string::npos)
        << o.out;
    EXPECT_EQ(o.status, 255);
    EXPECT_FALSE(fs::exists(root / too_long / "KALVONT.EXE"));
}

TEST_F(WindowsInstall, AReadOnlyCalculatorCopiesAndItsCopyIsNotReadOnly)
{
    // Wine shows the read-only attribute as a file without write permission.
    const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(here / "KALVONT.EXE", read_only);
    fs::create_directory(root / "a");
    const std::string a = windows_path(root / "a");
    Outcome o = install(a, "y");
    EXPECT_EQ(o.status, 0) << o.out;
    EXPECT_EQ(contents(root / "a" / "KALVONT.EXE"), "a stand-in calculator\n");
    EXPECT_NE(fs::status(root / "a" / "KALVONT.EXE").permissions() & fs::perms::owner_write,
              fs::perms::none);

    // A directory in the way: the move fails, and the new copy, made of a
    // read-only file, is removed all the same.
    fs::remove(root / "a" / "KALVONT.EXE");
    fs::create_directory(root / "a" / "KALVONT.EXE");
    o = install(a, "y");
    EXPECT_EQ(o.status, 255) << o.out;
    EXPECT_NE(o.out.find("Cannot copy KALVONT.EXE to " + a + ": "), std::string::npos) << o.out;
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "a"), fs::directory_iterator()), 1)
        << "the new copy was left beside the directory";
}

TEST_F(WindowsInstall, AHostileEntryRunsNothing)
{
    // Handed to cmd.exe, "&" would run mkdir in this directory.
    const std::string name = "x&mkdir ran-mark";
    fs::create_directory(root / name);
    Outcome o = install(windows_path(root / name), "y");
    EXPECT_EQ(o.status, 0) << o.out;
    EXPECT_TRUE(fs::exists(root / name / "KALVONT.EXE"));
    EXPECT_FALSE(fs::exists(here / "ran-mark"));
}

TEST_F(WindowsInstall, ABatchFileSeesEachStatus)
{
    // `if errorlevel N` holds for a status of N or more: a status of -1 never.
    std::ofstream(here / "status.bat") << "@echo off\r\n%*\r\necho status %ERRORLEVEL%\r\n"
                                          "if errorlevel 255 echo errorlevel 255\r\n";
    fs::create_directory(root / "a");
    const std::string a = windows_path(root / "a"), failed = "status 255\r\nerrorlevel 255\r\n";
    struct Case {
        Strings command;
        std::string keys, first, last_lines;
    };
    const Case cases[] = {
        {{INSTALL_EXE}, "n", a, failed},
        {{INSTALL_EXE}, "y", windows_path(root / "missing"), failed},
        {{INSTALL_EXE}, "y", a, "status 0\r\n"},
        {{KALVONT_EXE, "12", "25", "1999"}, "x", a, "status 0\r\n"},
        {{KALVONT_EXE, "13", "1", "1999"}, "x", a, "status 1\r\n"},
    };
    for (const Case &c : cases) {
        Strings argv{"cmd", "/c", "status.bat"};
        for (const std::string &word : c.command)
            argv.push_back(&word == &c.command[0] ? windows_path(word) : word);
        Outcome o = wine(argv, c.keys, wine_env({"WINEPATH=" + c.first}), here.string());
        const std::string &out = o.out;
        EXPECT_TRUE(
            out.size() >= c.last_lines.size()
            && out.compare(out.size() - c.last_lines.size(), std::string::npos, c.last_lines) == 0)
            << c.command[0] << " " << c.keys << ":\n"
            << out;
    }
}

TEST_F(WindowsInstall, CopiesIntoADirectoryOfAnyName)
{
    // Outside any ANSI code page, and beyond UTF-16's first 65536 (a pair of
    // units); through a pipe the result line gives the name in UTF-8. Wine
    // takes the names in its environment as the locale has them.
    for (const char *name : {"Иван", "日本", "e\u0301 \u00fc", "\U0001F600"}) {
        fs::create_directory(root / name);
        const std::string dir = windows_path(root / name);
        Outcome o =
            wine({INSTALL_EXE}, "y", wine_env({"WINEPATH=" + dir, "LANG=C.UTF-8"}), here.string());
        EXPECT_EQ(o.status, 0) << name << ": " << o.out;
        EXPECT_NE(o.out.find("\r\n1 file copied to " + dir + "\r\n"), std::string::npos) << o.out;
        EXPECT_EQ(contents(root / name / "KALVONT.EXE"), "a stand-in calculator\n") << name;
    }
}

TEST_F(WindowsInstall, AC1ControlInANameIsShownEscaped)
{
    // U+009B is CSI to a terminal that takes C1 controls; the letter beside it stays.
    const std::string name = "\xc2\x9b"
                             "2J \xc3\xa9";
    fs::create_directory(root / name);
    const std::string dir = windows_path(root / name);
    const std::string shown = dir.substr(0, dir.size() - name.size()) + "\\302\\2332J \xc3\xa9";
    Outcome o =
        wine({INSTALL_EXE}, "y", wine_env({"WINEPATH=" + dir, "LANG=C.UTF-8"}), here.string());
    EXPECT_EQ(o.status, 0) << o.out;
    EXPECT_NE(o.out.find("\r\n1 file copied to " + shown + "\r\n"), std::string::npos) << o.out;
}

TEST_F(WindowsInstall, ShowsADirectoryOfAnyNameAtTheConsole)
{
    // Wine shows the console to a UTF-8 terminal in UTF-8.
    fs::create_directory(root / "Иван");
    const std::string dir = windows_path(root / "Иван");
    // PUTKEYS types each key once its read has begun.
    Terminal t(putting_keys(INSTALL_EXE, {event('Y', 21, 'y', 0), X_KEY}),
               wine_env({"WINEPATH=" + dir, "LANG=C.UTF-8"}), here.string());
    EXPECT_TRUE(t.shows("1 file copied to " + dir + "\n", plain, 20000)) << plain(t.screen);
    ASSERT_TRUE(t.shows("console mode kept", plain)) << plain(t.screen);
    EXPECT_EQ(t.finish(), 0);
    EXPECT_TRUE(fs::exists(root / "Иван" / "KALVONT.EXE"));
}

TEST_F(WindowsInstall, QuotesInPathGroupAndAreNoPartOfTheName)
{
    struct Case {
        std::string path;  // the whole of WINEPATH, with `@` for this test's folder
        const char *dir;   // where the copy goes, in it
    };
    const Case cases[] = {
        {"\"@\\with space\";@\\a", "with space"},
        {"\"@\\semi;colon\";@\\a", "semi;colon"},
        {"@\\\"semi;colon\";@\\a", "semi;colon"},  // quotes around a part of it
    };
    fs::create_directory(root / "a");
    for (const Case &c : cases) {
        fs::create_directory(root / c.dir);
        std::string path = c.path;
        for (std::size_t at; (at = path.find('@')) != std::string::npos;)
            path.replace(at, 1, windows_path(root));
        Outcome o = install(path, "y");
        EXPECT_EQ(o.status, 0) << path << ": " << o.out;
        EXPECT_NE(o.out.find("\r\n1 file copied to " + windows_path(root / c.dir) + "\r\n"),
                  std::string::npos)
            << path << ": " << o.out;
        EXPECT_TRUE(fs::exists(root / c.dir / "KALVONT.EXE")) << path;
        fs::remove(root / c.dir / "KALVONT.EXE");
        EXPECT_FALSE(fs::exists(root / "a" / "KALVONT.EXE")) << path;
    }
}

TEST_F(WindowsInstall, ABareDriveIsItsCurrentDirectory)
{
    // Run from a folder on C:, the prefix's drive_c, as from the unpacked ZIP.
    const char *prefix = std::getenv("WINEPREFIX"), *home = std::getenv("HOME");
    ASSERT_TRUE(prefix || home) << "no Wine prefix";
    const fs::path drive_c = (prefix ? fs::path(prefix) : fs::path(home) / ".wine") / "drive_c";
    std::string folder = (drive_c / "kalvont_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(&folder[0]), nullptr) << folder;
    struct Removed {
        fs::path path;
        ~Removed() { fs::remove_all(path); }
    } removed{folder};
    here = fs::path(folder) / "here";
    fs::create_directories(here / "sub");
    std::ofstream(here / "KALVONT.EXE") << "a stand-in calculator\n";
    const bool in_root_before = fs::exists(drive_c / "KALVONT.EXE");

    Outcome o = install("C:", "y");
    EXPECT_NE(o.out.find("Cannot copy KALVONT.EXE to C:: a file cannot be copied onto itself\r\n"),
              std::string::npos)
        << o.out;
    EXPECT_EQ(o.status, 255);
    if (!in_root_before && fs::exists(drive_c / "KALVONT.EXE")) {
        ADD_FAILURE() << "copied into C:\\";
        fs::remove(drive_c / "KALVONT.EXE");
    }
    o = install("C:sub", "y");
    EXPECT_NE(o.out.find("1 file copied to C:sub\r\n"), std::string::npos) << o.out;
    EXPECT_EQ(contents(here / "sub" / "KALVONT.EXE"), "a stand-in calculator\n");
}

// The directory `path` made unwritable for as long as this lives: without
// write permission, and immutable where the suite runs as root, whom no mode
// stops (Wine's files are the user's own).
class Locked {
public:
    explicit Locked(fs::path path) : path(std::move(path))
    {
        fs::permissions(this->path, fs::perms::owner_read | fs::perms::owner_exec);
        immutable = geteuid() == 0 && fs::exists("/usr/bin/chattr") && chattr("+i");
    }
    ~Locked()
    {
        if (immutable && !chattr("-i"))
            ADD_FAILURE() << "cannot make " << path << " mutable again";
        fs::permissions(path, fs::perms::owner_all);
    }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

    // Whether a file can be made there all the same.
    bool writable() const
    {
        if (!std::ofstream(path / "probe"))
            return false;
        fs::remove(path / "probe");
        return true;
    }

private:
    bool chattr(const char *change) const
    {
        return run({"/usr/bin/chattr", change, path.string()}, "").status == 0;
    }

    fs::path path;
    bool immutable = false;
};

TEST_F(WindowsInstall, ADirectoryThatCannotBeWrittenSaysAccessDenied)
{
    const fs::path locked = root / "locked";
    fs::create_directory(locked);
    const Locked lock(locked);
    if (lock.writable())
        GTEST_SKIP() << "cannot make a directory that this user cannot write";
    Outcome o = install(windows_path(locked), "y");
    EXPECT_NE(
        o.out.find("Cannot copy KALVONT.EXE to " + windows_path(locked) + ": Access denied\r\n"),
        std::string::npos)
        << o.out;
    EXPECT_EQ(o.status, 255);
}

TEST_F(WindowsInstall, AnInterruptedCopyLeavesNothing)
{
    // Several hundred MB, so that the installer is ended in the middle of it.
    constexpr std::uintmax_t size = 600u << 20;
    fs::resize_file(here / "KALVONT.EXE", size);
    fs::create_directory(root / "a");
    const std::string a = windows_path(root / "a");
    auto entries = [this] {
        return std::distance(fs::directory_iterator(root / "a"), fs::directory_iterator());
    };
    struct Case {
        const char *name;
        std::function<void(Terminal &)> end;
    };
    const Case cases[] = {
        {"killed", [](Terminal &t) { kill(t.pid, SIGKILL); }},
        {"Control-C", [](Terminal &t) { t.type("\x03"); }},
        {"the console closed", [](Terminal &t) { t.hang_up(); }},
    };
    for (const Case &c : cases) {
        Terminal t({WINE, INSTALL_EXE}, wine_env({"WINEPATH=" + a}), here.string());
        ASSERT_TRUE(t.shows("(Y/N)", plain, 20000)) << plain(t.screen);
        ASSERT_TRUE(t.is_raw());
        t.type("y");
        // Until the new copy has some of the data, and not all of it.
        std::uintmax_t written = 0;
        for (int waited = 0; written == 0 && waited < 20000; waited += 5) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            for (const auto &entry : fs::directory_iterator(root / "a"))
                written = entry.file_size();
        }
        ASSERT_GT(written, 0u) << c.name << ": no copy began";
        ASSERT_LT(written, size) << c.name << ": the copy ended before the installer";
        c.end(t);
        t.finish();
        // The server closes the ended process's handles, and so deletes the copy.
        for (int waited = 0; entries() > 0 && waited < 10000; waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(entries(), 0) << c.name << ": the new copy was left behind";
        fs::remove_all(root / "a");
        fs::create_directory(root / "a");
    }
}

// How much of the new copy in `dir` has been written, once some of it has,
// within 20 s: 0 if no copy began.
std::uintmax_t copy_begun(const fs::path &dir)
{
    std::uintmax_t written = 0;
    for (int waited = 0; written == 0 && waited < 20000; waited += 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (const auto &entry : fs::directory_iterator(dir))
            written = entry.file_size();
    }
    return written;
}

// Whether `dir` is empty, or becomes so within 10 s: the server closes an
// ended process's handles, and so deletes a copy marked.
bool empties(const fs::path &dir)
{
    for (int waited = 0; !fs::is_empty(dir) && waited < 10000; waited += 50)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::is_empty(dir);
}

TEST_F(WindowsInstall, ControlCOrBreakDuringTheCopyEndsItAsAFailedCopy)
{
    // With 255, which a batch file's "if errorlevel 1" sees, and nothing
    // left. A Unix terminal has no Control-Break, and closes no console
    // window: PUTKEYS runs the installer's control routine for them, as the
    // console does, once the test sees the copy under way.
    constexpr std::uintmax_t size = 600u << 20;
    fs::resize_file(here / "KALVONT.EXE", size);
    fs::create_directory(root / "a");
    const std::string a = windows_path(root / "a");
    struct Case {
        const char *name;
        const char *step;  // PUTKEYS's; none for Control-C, typed at the terminal
    };
    const Case cases[] = {
        {"Control-C", nullptr},
        {"Control-Break", "break"},
        {"the console closed", "close"},
    };
    for (const Case &c : cases) {
        const Strings argv =
            c.step ? putting_keys(INSTALL_EXE, {event('Y', 21, 'y', 0), "when:go", c.step})
                   : Strings{WINE, INSTALL_EXE};
        Terminal t(argv, wine_env({"WINEPATH=" + a}), here.string());
        ASSERT_TRUE(t.shows("(Y/N)", plain, 20000)) << plain(t.screen);
        if (!c.step) {
            ASSERT_TRUE(t.is_raw());
            t.type("y");
        }
        const std::uintmax_t written = copy_begun(root / "a");
        ASSERT_GT(written, 0u) << c.name << ": no copy began";
        ASSERT_LT(written, size) << c.name << ": the copy ended before the installer";
        if (c.step)
            std::ofstream(here / "go").flush();  // PUTKEYS's cue
        else
            t.type("\x03");
        EXPECT_EQ(t.finish(), 255) << c.name << ": " << plain(t.screen);
        EXPECT_TRUE(empties(root / "a")) << c.name << ": the new copy was left behind";
        fs::remove(here / "go");
    }
}

TEST_F(WindowsInstall, ControlBreakOrTheConsoleClosedAtAKeyPromptPutsItsModeBack)
{
    // As the POSIX build puts the terminal back on every signal that ends it.
    // PUTKEYS runs the program's control routine once it awaits the key. The
    // installer ends as a failed copy only during the copy.
    fs::create_directory(root / "a");
    const std::string yes = event('Y', 21, 'y', 0);
    const Strings kalvont{KALVONT_EXE, "12", "25", "1999"};
    struct Case {
        const char *name;
        Strings command, steps;
        bool copied;
    };
    const Case cases[] = {
        {"Control-Break at the question", {INSTALL_EXE}, {"break"}, false},
        {"closed at the question", {INSTALL_EXE}, {"close"}, false},
        {"Control-Break after the copy", {INSTALL_EXE}, {yes, "break"}, true},
        {"Control-Break at kalvont's key", kalvont, {"break"}, false},
        {"closed at kalvont's key", kalvont, {"close"}, false},
    };
    for (const Case &c : cases) {
        Strings argv = putting_keys(c.command[0], c.steps);
        std::string &line = argv[2];  // the command line PUTKEYS runs
        for (std::size_t k = 1; k < c.command.size(); ++k)
            line += " " + c.command[k];
        Terminal t(argv, wine_env({"WINEPATH=" + windows_path(root / "a")}), here.string());
        ASSERT_TRUE(t.shows("console mode", plain, 20000)) << c.name << ": " << plain(t.screen);
        EXPECT_TRUE(t.shows("console mode kept", plain)) << c.name << ": " << plain(t.screen);
        const int status = t.finish();
        EXPECT_NE(status, -1) << c.name << ": it did not end";
        if (c.copied) {
            EXPECT_NE(status, 255) << c.name << ": a copy made is no failure";
        }
        EXPECT_EQ(fs::remove(root / "a" / "KALVONT.EXE"), c.copied) << c.name;
    }
}

TEST(Windows, EachProgramCarriesItsVersion)
{
    struct Case {
        std::string exe, name, description;
    };
    const Case cases[] = {
        {KALVONT_EXE, "KALVONT", "Tells on which day of the week a date falls"},
        {INSTALL_EXE, "INSTALL", "Installs KALVONT.EXE into the first directory of PATH"},
    };
    const std::string version = PROJECT_VERSION;
    for (const Case &c : cases) {
        Outcome o = wine({VERPROBE_EXE, windows_path(c.exe)}, "");
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out,
                  crlf("file=" + version + ".0\nproduct=" + version
                       + ".0\ntranslation=0409 1200\n"
                         "CompanyName=The Kalvont maintainers\n"
                         "FileDescription="
                       + c.description + "\nFileVersion=" + version + "\nInternalName=" + c.name
                       + "\nLegalCopyright=" + COPYRIGHT + "\nOriginalFilename=" + c.name
                       + ".EXE\nProductName=kalvont\nProductVersion=" + version + "\n"));
    }
}

TEST_F(WindowsInstall, RefusesACalculatorThatIsNotARegularFileAsOnPosix)
{
    // Told by what the file is, not by the error that opening it gives.
    struct Case {
        const char *what;
        std::function<void(const fs::path &)> make;
    };
    const Case cases[] = {
        {"a directory", [](const fs::path &p) { fs::create_directory(p); }},
        {"a device", [](const fs::path &p) { fs::create_symlink("/dev/null", p); }},
    };
    fs::create_directory(root / "a");
    const std::string a = windows_path(root / "a");
    for (const Case &c : cases) {
        fs::remove_all(here / "KALVONT.EXE");
        c.make(here / "KALVONT.EXE");
        Outcome o = install(a, "y");
        EXPECT_EQ(o.out, crlf(WELCOME + "Cannot copy KALVONT.EXE to " + a + ": not a regular file\n"
                              + DECLINE))
            << c.what;
        EXPECT_EQ(o.status, 255) << c.what;
        EXPECT_TRUE(fs::is_empty(root / "a")) << c.what;
    }
}

TEST_F(WindowsInstall, TheCopyKeepsTheOriginalsLastWriteTime)
{
    // As COPY keeps it: to Windows' 100 ns, the first case new in the
    // directory, the others replacing the copy before.
    const timespec times[] = {
        {1000000000, 123456700},  // 2001-09-09 01:46:40.1234567 UTC
        {315532800, 0},           // 1980-01-01 UTC, where DOS's dates begin
        {4102444799, 999999900},  // 2100-01-01 UTC, less 100 ns
    };
    fs::create_directory(root / "a");
    const std::string a = windows_path(root / "a"), copy = (root / "a" / "KALVONT.EXE").string();
    for (const timespec &t : times) {
        const timespec set[] = {{0, UTIME_OMIT}, t};
        ASSERT_EQ(utimensat(AT_FDCWD, (here / "KALVONT.EXE").c_str(), set, 0), 0);
        Outcome o = install(a, "y");
        EXPECT_EQ(o.status, 0) << o.out;
        struct stat st;
        ASSERT_EQ(stat(copy.c_str(), &st), 0) << t.tv_sec;
        EXPECT_EQ(st.st_mtim.tv_sec, t.tv_sec);
        EXPECT_EQ(st.st_mtim.tv_nsec, t.tv_nsec) << t.tv_sec;
    }
}

TEST(Windows, EachProgramRunsAsInvokedOnEveryWindowsFromVistaTo11)
{
    // The identifiers Microsoft gives each Windows in a manifest's
    // compatibility section; Windows 11 shares 10's.
    const std::string expected =
        crlf("run level=asInvoker\n"
             "ui access=0\n"
             "supportedOS={e2011457-1546-43c5-a5fe-008deee3d3f0}\n"    // Vista
             "supportedOS={35138b9a-5d96-4fbd-8e2d-a2440225f93a}\n"    // 7
             "supportedOS={4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\n"    // 8
             "supportedOS={1f676c76-80e1-4239-95bb-83d0f6d0da78}\n"    // 8.1
             "supportedOS={8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\n");  // 10
    for (const std::string &exe : {KALVONT_EXE, INSTALL_EXE}) {
        Outcome o = wine({MANPROBE_EXE, windows_path(exe)}, "");
        EXPECT_EQ(o.status, 0) << exe << ": " << o.err;
        EXPECT_EQ(o.out, expected) << exe;
    }
}

TEST_F(WindowsInstall, ABareDriveIsItsCurrentDirectoryWhenAnotherDriveIsCurrent)
{
    // A drive of its own, whose root cannot be written, with SUB its current
    // directory, as cmd leaves it after `cd /d` there and back; the installer
    // is run from this folder on Z:. The copy, and any file made on the way
    // to it, goes into SUB, and nothing into the root.
    const char *prefix = std::getenv("WINEPREFIX"), *home = std::getenv("HOME");
    ASSERT_TRUE(prefix || home) << "no Wine prefix";
    const fs::path devices = (prefix ? fs::path(prefix) : fs::path(home) / ".wine") / "dosdevices";
    char letter = 'd';
    while (letter < 'z' && fs::exists(fs::symlink_status(devices / (letter + std::string(":")))))
        ++letter;
    ASSERT_LT(letter, 'z') << "no drive letter free in " << devices;
    const std::string drive(1, static_cast<char>(letter - 'a' + 'A'));
    const fs::path device = devices / (letter + std::string(":")), drive_root = root / "drive";
    fs::create_directories(drive_root / "SUB");
    fs::create_symlink(drive_root, device);
    struct Removed {
        fs::path path;
        ~Removed() { fs::remove(path); }
    } removed{device};
    const Locked lock(drive_root);
    if (lock.writable())
        GTEST_SKIP() << "cannot make a directory that this user cannot write";

    // The root itself refuses the copy: what a copy made there would meet.
    Outcome o = install(drive + ":\\", "y");
    EXPECT_NE(o.out.find("Cannot copy KALVONT.EXE to " + drive + ":\\: Access denied\r\n"),
              std::string::npos)
        << o.out;
    std::ofstream(here / "drive.bat")
        << "@echo off\r\ncd /d " << drive << ":\\SUB\r\ncd /d " << windows_path(here) << "\r\n"
        << windows_path(INSTALL_EXE) << "\r\n";
    o = wine({"cmd", "/c", "drive.bat"}, "y", wine_env({"WINEPATH=" + drive + ":"}), here.string());
    EXPECT_NE(o.out.find("\r\n1 file copied to " + drive + ":\r\n"), std::string::npos) << o.out;
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(contents(drive_root / "SUB" / "KALVONT.EXE"), "a stand-in calculator\n");
    std::vector<std::string> in_root;
    for (const auto &entry : fs::directory_iterator(drive_root))
        in_root.push_back(entry.path().filename().string());
    EXPECT_EQ(in_root, std::vector<std::string>{"SUB"});
}

TEST(Windows, TheCopysDeleteMarkIsClearedForItsMoveAndSetAgainWhenTheMoveFails)
{
    // Windows deletes a file marked to be deleted when its last handle
    // closes, under whatever name it has then: moved while marked, the copy
    // would vanish. Not moved, it must be marked again to go.
    const fs::path dir = make_temp_dir("windows_test");
    ASSERT_FALSE(dir.empty());
    std::ofstream(dir / "SOURCE.EXE") << "a stand-in calculator\n";
    fs::create_directory(dir / "BLOCKED.EXE");  // no file replaces a directory
    Outcome o = wine({COPYPROBE_EXE, windows_path(dir), "PLACED.EXE", "BLOCKED.EXE"}, "",
                     wine_env(), dir.string());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, crlf("PLACED.EXE:\n"
                          "  mark deleted (the copy)\n"
                          "  mark kept (the copy)\n"
                          "  move to PLACED.EXE: moved (the copy)\n"
                          "  close (the copy)\n"
                          "  placed\n"
                          "BLOCKED.EXE:\n"
                          "  mark deleted (the copy)\n"
                          "  mark kept (the copy)\n"
                          "  move to BLOCKED.EXE: failed (the copy)\n"
                          "  mark deleted (the copy)\n"
                          "  close (the copy)\n"
                          "  not placed\n"));
    EXPECT_EQ(file_text((dir / "PLACED.EXE").string()), "a stand-in calculator\n");
    EXPECT_TRUE(fs::is_directory(dir / "BLOCKED.EXE"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3)
        << "a copy was left beside them";
    fs::remove_all(dir);
}

}  // namespace
