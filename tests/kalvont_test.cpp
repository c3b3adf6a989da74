// kalvont's dialogue, end to end: through pipes, where every byte of output
// is compared, and at a pseudo-terminal, where keys are raw and the terminal
// must come back as it was.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "process.h"
#include "texts.h"

namespace {

Outcome kalvont(const Strings &args, const std::string &input)
{
    Strings argv{KALVONT};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, input);
}

// ---- Through pipes ----------------------------------------------------------

TEST(Pipes, AnswersADateFromTheCommandLine)
{
    struct Case {
        Strings args;
        std::string line;
    };
    const Case cases[] = {
        {{"12", "25", "1999"}, "December 25, 1999 AD lands on a Saturday."},
        {{"12", "31", "30001"}, "December 31, 30001 AD lands on a Monday."},
        {{"1", "1", "-30001"}, "January 1, 30001 BC lands on a Wednessday."},
        {{"3", "1", "-1"}, "March 1, 1 BC lands on a Sunday."},
        {{"7th", "+5", "abc"}, "July 5, 0 AD lands on a Tuesday."},
        {{" 2", "30", "1999"}, "February 30, 1999 AD lands on a Tuesday."},
        {{"4", "31", "-44"}, "April 31, 44 BC lands on a Monday."},
        {{"01", "0031", "+02000"}, "January 31, 2000 AD lands on a Monday."},
    };
    for (const Case &c : cases) {
        Outcome o = kalvont(c.args, "x");
        EXPECT_EQ(o.out, answer(c.line) + CREDIT) << c.line;
        EXPECT_EQ(o.status, 0) << c.line;
    }
}

TEST(Pipes, ReportsAnImproperDateWithStatus1AfterAKey)
{
    const Strings cases[] = {
        {"12"},
        {"12", "25"},
        {"12", "25", "1999", "x"},
        {"0", "1", "1"},
        {"13", "1", "1"},
        {"1", "0", "1"},
        {"1", "32", "1"},
        {"1", "1", "30002"},
        {"1", "1", "-30002"},
        {"1", "1", "70000"},
        {"1", "1", "65537"},  // 65537 is 1 in 16 bits
        {"65548", "1", "1"},
        {"1", "1", "99999999999999999999"},
        {"1", "1", "-99999999999999999999"},
        {"x", "1", "1"},
    };
    for (const Strings &args : cases) {
        Outcome o = kalvont(args, "x");
        EXPECT_EQ(o.out, IMPROPER) << ::testing::PrintToString(args);
        EXPECT_EQ(o.status, 1) << ::testing::PrintToString(args);
    }
}

TEST(Pipes, AsksForTheDateAndTakesWordsRegardlessOfLines)
{
    const std::string dec25 = answer("December 25, 1999 AD lands on a Saturday.");
    EXPECT_EQ(kalvont({}, "12 25 1999\nx").out, PROMPTS + dec25 + CREDIT);
    // Empty and blank lines are skipped without asking again.
    EXPECT_EQ(kalvont({}, "\n\n  \t\n12\n\n25\r\n \v1999 x").out, PROMPTS + dec25 + CREDIT);
    // A zero byte ends a word and is no blank: the day's word is empty, so the date is improper.
    Outcome o = kalvont({}, std::string("12\0 25 1999\nx", 13));
    EXPECT_EQ(o.out, PROMPTS + IMPROPER);
    EXPECT_EQ(o.status, 1);
}

TEST(Pipes, NAsksForAnotherDateAndAnyOtherKeyEnds)
{
    const std::string dec25 = answer("December 25, 1999 AD lands on a Saturday.");
    const std::string feb29 = answer("February 29, 2000 AD lands on a Tuesday.");
    // The same date twice gives the same answer: the walk starts afresh.
    Outcome o = kalvont({"12", "25", "1999"}, "N\n12 25 1999\nn 2 29 2000\r\n\r\nY");
    EXPECT_EQ(o.out, dec25 + PROMPTS + dec25 + PROMPTS + feb29 + CREDIT);
    EXPECT_EQ(o.status, 0);
    for (const char *key : {"y", "\x1b", "\x03", " ", "0"}) {
        o = kalvont({"12", "25", "1999"}, key);
        EXPECT_EQ(o.out, dec25 + CREDIT) << int(key[0]);
        EXPECT_EQ(o.status, 0);
    }
}

TEST(Pipes, AtTheEndOfInputReusesTheLastWordsAndEnds)
{
    // Nothing ever typed: the words are empty, so the date is improper.
    Outcome o = kalvont({}, "");
    EXPECT_EQ(o.out, PROMPTS + IMPROPER);
    EXPECT_EQ(o.status, 1);
    // A new month, then the end: day and year are the words read last time;
    // the key at the end of input ends the program.
    o = kalvont({}, "3 4 2005\nN 7");
    EXPECT_EQ(o.out, PROMPTS + answer("March 4, 2005 AD lands on a Friday.") + PROMPTS
                         + answer("July 4, 2005 AD lands on a Monday.") + CREDIT);
    EXPECT_EQ(o.status, 0);
}

TEST(Pipes, KeepsTheFirst255BytesOfAWordAndDropsTheRest)
{
    const std::string dec25 = answer("December 25, 1999 AD lands on a Saturday.");
    // The dropped tail must not become the next answer.
    EXPECT_EQ(kalvont({}, "12" + std::string(1000, 'x') + " 25 1999\nq").out,
              PROMPTS + dec25 + CREDIT);
    // 253 zeros and 25 fit; one zero more cuts the day to 2.
    EXPECT_EQ(kalvont({}, "12 " + std::string(253, '0') + "25 1999\nq").out,
              PROMPTS + dec25 + CREDIT);
    EXPECT_EQ(kalvont({}, "12 " + std::string(254, '0') + "25 1999\nq").out,
              PROMPTS + answer("December 2, 1999 AD lands on a Thursday.") + CREDIT);
}

TEST(Pipes, AWriteErrorOnStandardOutputFailsTheRun)
{
    Outcome o = run({"/bin/sh", "-c", "exec \"$0\" 12 25 1999 >/dev/full", KALVONT}, "x");
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "kalvont: cannot write standard output: No space left on device\n");
}

TEST(Pipes, AStandardOutputClosedEarlyEndsBySigpipe)
{
    // As `kalvont 12 25 1999 | true`, with the reader surely gone first.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);  // the harness ignores it
        dup2(out[1], 1);
        execl(KALVONT, KALVONT, "12", "25", "1999", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(wstatus));
    EXPECT_EQ(WTERMSIG(wstatus), SIGPIPE);
}

// ---- At a terminal ----------------------------------------------------------

TEST(Terminal, TakesOneKeyWithoutEchoOrEnterAndRestoresTheTerminal)
{
    // Alt and N ends it too: only N itself asks again. A key's every byte is read.
    for (const char *key : {"x", "\x03", "\x1a", "\x1c", "\r", "\x1bOP", "\x1b[15~", "\x1b",
                            "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\x1bn", "\x1bN",
                            "\x1by", "\x1b\x1b[A", "\x1b\x1b[11~"}) {
        Terminal t({KALVONT, "12", "25", "1999"});
        ASSERT_TRUE(t.shows("New Date.\r\n\r\n\r\n"));
        ASSERT_TRUE(t.awaits_key());
        t.type(key);
        EXPECT_EQ(t.finish(), 0) << ::testing::PrintToString(std::string(key));
        EXPECT_EQ(t.screen, crlf(answer("December 25, 1999 AD lands on a Saturday.") + CREDIT));
        EXPECT_TRUE(same_settings(t.settings(), t.initial));
        EXPECT_EQ(t.leftover(), "") << "bytes of the key were left in the terminal";
    }
}

TEST(Terminal, EachAnswerIsALineOfItsOwn)
{
    Terminal t({KALVONT});
    ASSERT_TRUE(t.shows("Please enter month: "));
    ASSERT_TRUE(t.is_line_mode());
    const unsigned long long start = t.bytes_read();
    t.type("12 25 1999\n");  // only the month is taken from this line
    ASSERT_TRUE(t.shows("Please enter day: "));
    t.type("7\n");
    ASSERT_TRUE(t.shows("Please enter year: "));
    t.type("2000 11 12 2006\n");  // the rest is dropped when the next date is asked for
    ASSERT_TRUE(t.shows("December 7, 2000 AD lands on a Thursday."));
    ASSERT_TRUE(t.shows("New Date.\r\n\r\n\r\n"));
    ASSERT_TRUE(t.awaits_key());
    t.screen.clear();
    t.type("N");
    ASSERT_TRUE(t.shows("Please enter month: "));
    // All typed is read, the rest of the year's line with it, and the month waits for a line.
    ASSERT_TRUE(t.is_line_mode());
    ASSERT_TRUE(t.has_read_and_sleeps(start + 11 + 2 + 16 + 1));  // the three lines and the N
    t.type("1\n");
    ASSERT_TRUE(t.shows("Please enter day: "));
    t.type("1\n");
    ASSERT_TRUE(t.shows("Please enter year: "));
    t.type("2000\n");
    ASSERT_TRUE(t.shows("January 1, 2000 AD lands on a Saturday."));
    ASSERT_TRUE(t.awaits_key());
    t.type("\x1b[A");
    EXPECT_EQ(t.finish(), 0);
    // Each prompt after the line that answers the one before: none of 11 12 2006 answered one.
    EXPECT_EQ(t.screen, crlf("\n\n\nPlease enter month: 1\n\n\nPlease enter day: 1\n"
                             "\n\nPlease enter year: 2000\n"
                             + answer("January 1, 2000 AD lands on a Saturday.") + CREDIT));
    EXPECT_EQ(t.leftover(), "");
}

TEST(Terminal, EndOfInputTypedAtAPromptLeavesKeysToTheKeyboard)
{
    Terminal t({KALVONT});
    ASSERT_TRUE(t.shows("Please enter month: "));
    ASSERT_TRUE(t.is_line_mode());
    const unsigned long long start = t.bytes_read();
    t.type("\x04");  // ^D: the words are empty from now on, so the date is improper
    ASSERT_TRUE(t.shows(crlf(PROMPTS + IMPROPER)));
    // The end of input is no key: the report waits for one, and takes the x.
    ASSERT_TRUE(t.awaits_key());
    ASSERT_TRUE(t.has_read_and_sleeps(start));  // a read at the end of input gives no byte
    t.type("x");
    EXPECT_EQ(t.finish(), 1);
    EXPECT_EQ(t.screen, crlf(PROMPTS + IMPROPER));
    EXPECT_EQ(t.leftover(), "");
}

TEST(Terminal, LinesAndKeysTypedAheadAnswerTheNextPrompts)
{
    // Pasted at the month's prompt, each line answers a prompt of its own, and
    // the key typed ahead answers the last.
    Terminal t({KALVONT});
    ASSERT_TRUE(t.shows("Please enter month: "));
    ASSERT_TRUE(t.is_line_mode());
    t.type("12\r25\r1999\rx");
    ASSERT_EQ(t.finish(), 0);
    EXPECT_NE(t.screen.find("December 25, 1999 AD lands on a Saturday."), std::string::npos)
        << t.screen;
    EXPECT_TRUE(same_settings(t.settings(), t.initial));
    EXPECT_EQ(t.leftover(), "");
}

// The answer lines ("... lands on a ...") of a run's output, in order.
std::string answer_lines(const std::string &out)
{
    std::string lines;
    for (std::size_t at = 0; (at = out.find(" lands on a ", at)) != std::string::npos;) {
        std::size_t start = out.rfind('\n', at) + 1, end = out.find('.', at);
        lines += out.substr(start, end + 1 - start) + "\n";
        at = end;
    }
    return lines;
}

TEST(Terminal, LinesPastedAcrossTheKeyPromptAnswerAsFromAPipe)
{
    // Pasted at once, with CR as a terminal sends Enter: line mode turns CR
    // into LF, key mode keeps it, and when line mode comes back after a key
    // Linux hands over all that is pending as one line.
    struct Case {
        Strings args;
        Strings lines;  // typed first, each at its prompt
        std::string pasted, answers;
    };
    const Case cases[] = {
        {{},
         {},
         "12\r25\r1999\rN\r1\r1\r2000\rx",
         "December 25, 1999 AD lands on a Saturday.\nJanuary 1, 2000 AD lands on a Saturday.\n"},
        {{"1", "1", "2000"},
         {},
         "N\r12\r25\r1999\rx",
         "January 1, 2000 AD lands on a Saturday.\nDecember 25, 1999 AD lands on a Saturday.\n"},
        // The keys after the first are ahead in the program's buffer, and taken from it.
        {{"1", "1", "2000"},
         {},
         "N\r12\r25\r1999\rN\r2\r29\r2000\rn\r7\r4\r-44\rx",
         "January 1, 2000 AD lands on a Saturday.\nDecember 25, 1999 AD lands on a Saturday.\n"
         "February 29, 2000 AD lands on a Tuesday.\nJuly 4, 44 BC lands on a Tuesday.\n"},
        {{},
         {"12\r", "25\r"},
         "-44\rN\r12\r25\r1999\rx",
         "December 25, 44 BC lands on a Monday.\nDecember 25, 1999 AD lands on a Saturday.\n"},
    };
    const char *const prompts[] = {
        "Please enter month: ", "Please enter day: ", "Please enter year: "};
    for (const Case &c : cases) {
        std::string all;
        for (const std::string &line : c.lines)
            all += line;
        all += c.pasted;
        Strings argv{KALVONT};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(answer_lines(run(argv, all).out), c.answers) << "through a pipe";

        Terminal t(argv);
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            ASSERT_TRUE(t.shows(prompts[k]));
            ASSERT_TRUE(t.is_line_mode());
            t.type(c.lines[k]);
        }
        if (c.args.empty()) {
            ASSERT_TRUE(t.shows(prompts[c.lines.size()]));
            ASSERT_TRUE(t.is_line_mode());
        } else {
            ASSERT_TRUE(t.awaits_key());
        }
        t.type(c.pasted);
        ASSERT_EQ(t.finish(), 0) << ::testing::PrintToString(all);
        EXPECT_EQ(answer_lines(t.screen), c.answers) << t.screen;
        EXPECT_TRUE(same_settings(t.settings(), t.initial));
        EXPECT_EQ(t.leftover(), "");
    }
}

TEST(Terminal, ANonBlockingTerminalIsStillWaitedFor)
{
    // At each prompt it has read all typed and waits for more, where a read
    // that failed for want of input would have ended it as at end of input.
    Terminal t({KALVONT});
    ASSERT_TRUE(t.shows("Please enter month: "));
    ASSERT_TRUE(t.is_line_mode());
    const unsigned long long start = t.bytes_read();
    t.set_nonblocking();  // the read already begun is not affected: the next ones are
    t.type("12\n");
    ASSERT_TRUE(t.shows("Please enter day: "));
    ASSERT_TRUE(t.has_read_and_sleeps(start + 3));
    t.type("25\n");
    ASSERT_TRUE(t.shows("Please enter year: "));
    ASSERT_TRUE(t.has_read_and_sleeps(start + 6));
    t.type("1999\n");
    ASSERT_TRUE(t.shows("New Date.\r\n\r\n\r\n"));
    ASSERT_TRUE(t.awaits_key());
    ASSERT_TRUE(t.has_read_and_sleeps(start + 11));
    t.screen.clear();
    t.type("N");
    ASSERT_TRUE(t.shows("Please enter month: "));
    ASSERT_TRUE(t.is_line_mode());
    ASSERT_TRUE(t.has_read_and_sleeps(start + 12));
    t.type("1 1 2000\n");  // the month; day and year wait for lines of their own
    ASSERT_TRUE(t.shows("Please enter day: "));
    ASSERT_TRUE(t.has_read_and_sleeps(start + 21));
    t.type("2\n");
    ASSERT_TRUE(t.shows("Please enter year: "));
    ASSERT_TRUE(t.has_read_and_sleeps(start + 23));
    t.type("2001\n");
    ASSERT_TRUE(t.shows("January 2, 2001 AD lands on a Tuesday."));
    ASSERT_TRUE(t.awaits_key());
    t.type("x");
    EXPECT_EQ(t.finish(), 0);
    EXPECT_EQ(t.screen, crlf("\n\n\nPlease enter month: 1 1 2000\n\n\nPlease enter day: 2\n"
                             "\n\nPlease enter year: 2001\n"
                             + answer("January 2, 2001 AD lands on a Tuesday.") + CREDIT));
    EXPECT_EQ(t.leftover(), "");
}

// Every signal whose default is to end the process, with a core or without:
// doc/console.md lists them.
std::vector<int> ending_signals()
{
    std::vector<int> sigs{SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1,   SIGUSR2,
                          SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ,   SIGVTALRM, SIGPROF,
                          SIGABRT, SIGIO,   SIGPWR,  SIGSTKFLT, SIGSYS,    SIGTRAP,
                          SIGBUS,  SIGSEGV, SIGFPE,  SIGILL};
    if (*PROGRAM_SIGNAL_NOTE)
        std::cout << "skipped: " << PROGRAM_SIGNAL_NOTE << '\n';
    // The first real-time signal that the program's C library leaves to it.
    for (int sig = PROGRAM_SIGRTMIN ? PROGRAM_SIGRTMIN : SIGRTMIN; sig <= SIGRTMAX; ++sig)
        sigs.push_back(sig);
    return sigs;
}

TEST(Terminal, ASignalAtAKeyRestoresTheTerminalAndStillEndsTheProgram)
{
    rlimit no_core{0, 0};  // SIGSEGV and the like would leave one each
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
    for (int sig : ending_signals()) {
        // Where a sanitizer's runtime handles a signal (in this suite, and so
        // in the program built as it is), the program leaves that one to it.
        if (own_disposition(sig).sa_handler != SIG_DFL) {
            std::cout << "left to the sanitizer, not tried: " << strsignal(sig) << "\n";
            continue;
        }
        if (PROGRAM_EMULATED && is_fault_signal(sig)) {
            std::cout << "skipped under qemu-user, which may take it for a fault: "
                      << strsignal(sig) << "\n";
            continue;
        }
        Terminal t({KALVONT, "12", "25", "1999"});
        ASSERT_TRUE(t.awaits_key());
        kill(t.pid, sig);
        EXPECT_EQ(t.finish(), 128 + sig) << strsignal(sig);
        EXPECT_TRUE(same_settings(t.settings(), t.initial)) << strsignal(sig);
    }
}

TEST(Terminal, TheSignalsTheCLibraryKeepsLeaveTheTerminalAsTheKeyPromptSetIt)
{
    // As doc/console.md and the manual list them: none can be caught, and each
    // ends the program at once; the next signal is caught again.
    const std::vector<int> kept{PROGRAM_KEPT_SIGNALS};
    for (int sig = kept.front(); sig <= kept.back() + 1; ++sig) {
        Terminal t({KALVONT, "12", "25", "1999"});
        ASSERT_TRUE(t.awaits_key());
        kill(t.pid, sig);
        EXPECT_EQ(t.finish(), 128 + sig) << sig;
        EXPECT_EQ(same_settings(t.settings(), t.initial), sig > kept.back()) << sig;
    }
}

TEST(Terminal, ASignalIgnoredWhenItStartsStaysIgnored)
{
    signal(SIGUSR1, SIG_IGN);
    Terminal t({KALVONT, "12", "25", "1999"});
    signal(SIGUSR1, SIG_DFL);
    ASSERT_TRUE(t.awaits_key());
    // At its default the signal would end the program before the read of
    // the key could return: ignored, it leaves the x to answer.
    kill(t.pid, SIGUSR1);
    ASSERT_TRUE(t.sleeps());
    ASSERT_TRUE(t.awaits_key());
    t.type("x");
    EXPECT_EQ(t.finish(), 0);
    EXPECT_TRUE(same_settings(t.settings(), t.initial));
    EXPECT_EQ(t.leftover(), "");
}

TEST(Terminal, AHangupWithSighupIgnoredEndsWithTheWritesOwnError)
{
    // The key read ends with the terminal; then the credit line fails as it
    // is written out at the end, with EIO.
    const std::string dir = make_temp_dir("kalvont_test");
    ASSERT_FALSE(dir.empty());
    const std::string err = dir + "/err";
    TerminalStart start;
    start.ignored = {SIGHUP};
    Terminal t({"/bin/sh", "-c", "exec \"$0\" 12 25 1999 2>\"$1\"", KALVONT, err}, {}, "", start);
    ASSERT_TRUE(t.awaits_key());
    t.hang_up();
    EXPECT_EQ(t.finish(), 2);
    const std::string said = file_text(err), what = "kalvont: cannot write standard output: ";
    // EIO, as glibc names it, or musl
    EXPECT_TRUE(said == what + "Input/output error\n" || said == what + "I/O error\n") << said;
    std::remove(err.c_str());
    rmdir(dir.c_str());
}

TEST(Terminal, OutputToAFullDeviceFailsTheRunAndLeavesTheTerminalAsItWas)
{
    // Input at the terminal, output to /dev/full: the first write out fails,
    // before the month is read or, after a date from the command line, with
    // key mode in force. Said on standard error, the terminal; status 2.
    for (const Strings &args : {Strings{}, Strings{"12", "25", "1999"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        Strings argv{"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full", KALVONT};
        argv.insert(argv.end(), args.begin(), args.end());
        Terminal t(argv);
        EXPECT_EQ(t.finish(), 2);
        EXPECT_EQ(t.screen, "kalvont: cannot write standard output: No space left on device\r\n");
        EXPECT_TRUE(same_settings(t.settings(), t.initial));
    }
}

TEST(Terminal, StoppedAtAKeyItRestoresTheTerminalAndTakesItBackOnContinuing)
{
    // Twice in one run: each stop finds its handler in place again.
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        Terminal t({KALVONT, "12", "25", "1999"});
        ASSERT_TRUE(t.awaits_key());
        for (int round = 1; round <= 2; ++round) {
            kill(t.pid, sig);
            ASSERT_TRUE(t.stops()) << strsignal(sig) << ", stop " << round;
            EXPECT_TRUE(same_settings(t.settings(), t.initial))
                << strsignal(sig) << ", stop " << round;
            kill(t.pid, SIGCONT);
            ASSERT_TRUE(t.awaits_key()) << strsignal(sig) << ", stop " << round;
        }
        t.type("x");
        EXPECT_EQ(t.finish(), 0);
        EXPECT_TRUE(same_settings(t.settings(), t.initial)) << strsignal(sig);
    }
}

TEST(Terminal, StoppedAndContinuedDuringALineItLeavesLineModeAlone)
{
    // After a key, so that its handlers are in place: continued at a line's
    // prompt, it must not take key mode back.
    for (int sig : {SIGTSTP, SIGSTOP}) {
        Terminal t({KALVONT, "1", "1", "2000"});
        ASSERT_TRUE(t.awaits_key());
        t.type("N");
        ASSERT_TRUE(t.shows("Please enter month: "));
        ASSERT_TRUE(t.is_line_mode());
        kill(t.pid, sig);
        ASSERT_TRUE(t.stops()) << strsignal(sig);
        t.set_settings(t.initial);  // as the shell does for a stopped job
        kill(t.pid, SIGCONT);
        ASSERT_TRUE(t.sleeps()) << strsignal(sig);
        EXPECT_TRUE(same_settings(t.settings(), t.initial)) << strsignal(sig);
        t.type("13\x7f"  // Backspace takes the 3 back, in line mode only
               "2\n25\n1999\n");
        ASSERT_TRUE(t.shows("December 25, 1999 AD lands on a Saturday.")) << strsignal(sig);
        EXPECT_NE(t.screen.find("1999\r\n"), std::string::npos) << "the year was not echoed";
        ASSERT_TRUE(t.awaits_key());
        t.type("x");
        EXPECT_EQ(t.finish(), 0);
        EXPECT_TRUE(same_settings(t.settings(), t.initial)) << strsignal(sig);
    }
}

TEST(Terminal, StartedInTheBackgroundItLeavesTheModeAloneUntilItIsInTheForeground)
{
    // As `kalvont 1 1 2000 &` from a shell whose line editor has the terminal
    // without ICANON and ECHO, then `fg`, when the shell puts line mode back.
    // With SIGTTOU ignored, changing the mode would not stop it: it must not try.
    for (bool ttou_ignored : {false, true}) {
        SCOPED_TRACE(ttou_ignored ? "SIGTTOU ignored" : "SIGTTOU at its default");
        TerminalStart start;
        start.background = true;
        if (ttou_ignored)
            start.ignored = {SIGTTOU};
        start.settings = [](termios &t) { t.c_lflag &= ~(ICANON | ECHO); };
        Terminal t({KALVONT, "1", "1", "2000"}, {}, "", start);
        const termios editor = t.settings();
        ASSERT_TRUE(t.shows("New Date.\r\n\r\n\r\n"));
        ASSERT_TRUE(t.stops());  // by the read of its key, in the background
        EXPECT_TRUE(same_settings(t.settings(), editor));
        t.set_settings(t.initial);
        t.to_foreground();
        ASSERT_TRUE(t.awaits_key());
        t.type("N");
        ASSERT_TRUE(t.shows("Please enter month: "));
        ASSERT_TRUE(t.is_line_mode());
        EXPECT_TRUE(same_settings(t.settings(), t.initial));
        t.type("13\x7f"  // Backspace takes the 3 back
               "2\n");
        ASSERT_TRUE(t.shows("Please enter day: "));
        t.type("25\n");
        ASSERT_TRUE(t.shows("Please enter year: "));
        t.type("1999\n");
        ASSERT_TRUE(t.shows("December 25, 1999 AD lands on a Saturday."));
        EXPECT_NE(t.screen.find("1999\r\n"), std::string::npos) << "the year was not echoed";
        ASSERT_TRUE(t.awaits_key());
        t.type("x");
        EXPECT_EQ(t.finish(), 0);
        EXPECT_TRUE(same_settings(t.settings(), t.initial));
    }
}

TEST(Terminal, AtATerminalThatIsNotItsControllingTerminalAKeyIsStillRaw)
{
    // As `setsid kalvont 12 25 1999 <>/dev/pts/N`: no process group has the
    // terminal for it, and nothing stops it from taking key mode.
    TerminalStart start;
    start.own_session = true;
    Terminal t({KALVONT, "12", "25", "1999"}, {}, "", start);
    ASSERT_TRUE(t.shows("New Date.\r\n\r\n\r\n"));
    ASSERT_TRUE(t.awaits_key());
    t.type("x");  // no Enter
    EXPECT_EQ(t.finish(), 0);
    EXPECT_EQ(t.screen, crlf(answer("December 25, 1999 AD lands on a Saturday.") + CREDIT));
    EXPECT_TRUE(same_settings(t.settings(), t.initial));
    EXPECT_EQ(t.leftover(), "");
}

TEST(Terminal, ContinuedAfterSigstopAKeyIsStillRawAndUnechoed)
{
    Terminal t({KALVONT, "12", "25", "1999"});
    ASSERT_TRUE(t.shows("New Date.\r\n\r\n\r\n"));
    ASSERT_TRUE(t.awaits_key());
    kill(t.pid, SIGSTOP);
    ASSERT_TRUE(t.stops());
    t.set_settings(t.initial);  // as the shell does for a stopped job
    kill(t.pid, SIGCONT);
    ASSERT_TRUE(t.awaits_key());
    t.type("x");  // no Enter
    EXPECT_EQ(t.finish(), 0);
    EXPECT_EQ(t.screen, crlf(answer("December 25, 1999 AD lands on a Saturday.") + CREDIT));
    EXPECT_TRUE(same_settings(t.settings(), t.initial));
}

}  // namespace
