// The console's key reading at a pseudo-terminal, seen through keyprobe,
// which prints each key's code on a line of its own.
#include <chrono>
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "key_cases.h"
#include "process.h"

namespace {

TEST(Keys, ATerminalKeyComesRawAndASequenceAsZeroAndAScanCode)
{
    for (const KeyCase &c : KEY_CASES) {
        if (c.bytes == "\n")
            continue;  // a line end at the key prompt: the test below
        Terminal t({KEYPROBE});
        ASSERT_TRUE(t.awaits_key());
        t.type(c.bytes);
        std::string lines;
        for (char ch : std::string(c.codes))
            lines += ch == ' ' ? std::string("\r\n") : std::string(1, ch);
        lines += "\r\n";
        ASSERT_TRUE(t.shows(lines)) << c.name << ": " << t.screen;
        ASSERT_TRUE(t.awaits_key()) << c.name;
        t.type("q");  // after the key's codes: one begun already would take it
        ASSERT_EQ(t.finish(), 0) << c.name;
        EXPECT_EQ(t.screen, lines + "113\r\n") << c.name;
        EXPECT_TRUE(same_settings(t.settings(), t.initial)) << c.name;
        EXPECT_EQ(t.leftover(), "") << c.name;
    }
}

// Enter gives CR in key mode; a LF comes from a paste's CR LF split across
// two reads, or from Control-J: a line end, skipped as a pipe skips it.
TEST(Keys, AControlJAtTheKeyPromptIsALineEndAndNoKey)
{
    Terminal t({KEYPROBE});
    ASSERT_TRUE(t.awaits_key());
    t.type("\n\n\r");
    ASSERT_TRUE(t.shows("13\r\n")) << t.screen;
    ASSERT_TRUE(t.awaits_key());
    t.type("\nq");
    ASSERT_EQ(t.finish(), 0);
    EXPECT_EQ(t.screen, "13\r\n113\r\n");
}

TEST(Keys, InputTransformationsTheTerminalHasOnAreOffForAKey)
{
    // As after `stty istrip parmrk inpck iuclc`: none may split or change a key.
    struct Case {
        const char *name;
        std::string bytes;
        const char *lines;
    };
    const Case cases[] = {
        {"e acute", "\xc3\xa9", "195\r\n"},
        {"byte 255", "\xff", "255\r\n"},
        {"N", "N", "78\r\n"},
    };
    for (const Case &c : cases) {
        TerminalStart start;
        start.settings = [](termios &t) { t.c_iflag |= ISTRIP | PARMRK | INPCK | IUCLC; };
        Terminal t({KEYPROBE}, {}, "", start);
        // Not read back now: the program may be in key mode already.
        termios before = t.initial;
        start.settings(before);
        ASSERT_TRUE(t.awaits_key());
        t.type(c.bytes);
        ASSERT_TRUE(t.shows(c.lines)) << c.name << ": " << t.screen;
        ASSERT_TRUE(t.awaits_key()) << c.name;
        t.type("q");
        ASSERT_EQ(t.finish(), 0) << c.name;
        EXPECT_EQ(t.screen, c.lines + std::string("113\r\n")) << c.name;
        EXPECT_TRUE(same_settings(t.settings(), before)) << c.name;
        EXPECT_EQ(t.leftover(), "") << c.name;
    }
}

TEST(Keys, AKeySplitAcrossReadsWithinTheWaitIsOneKey)
{
    struct Case {
        const char *name;
        std::string first, rest;
        std::string lines;
    };
    const Case cases[] = {
        {"Up", "\x1b", "[A", "0\r\n72\r\n"},
        {"Alt-F1, xterm", "\x1b[1;", "3P", "0\r\n104\r\n"},
        {"e acute", "\xc3", "\xa9", "195\r\n"},
    };
    using Clock = std::chrono::steady_clock;
    for (const Case &c : cases) {
        // A busy machine can hold this test back past the program's wait between
        // the two parts; such a try shows nothing, and is made again.
        for (int tries = 0;; ++tries) {
            ASSERT_LT(tries, 10) << c.name << ": never typed within the wait";
            Terminal t({KEYPROBE});
            ASSERT_TRUE(t.awaits_key());
            const unsigned long long before = t.bytes_read();
            t.type(c.first);
            const Clock::time_point first = Clock::now();
            ASSERT_TRUE(t.has_read(before + c.first.size()))
                << c.name << ": the first part was not read";
            t.type(c.rest);
            const bool in_time = Clock::now() - first < std::chrono::milliseconds(50);
            if (in_time) {
                ASSERT_TRUE(t.shows(c.lines)) << c.name << ": " << t.screen;
                ASSERT_TRUE(t.awaits_key()) << c.name;  // or "q" is echoed
            }
            t.type("q");
            ASSERT_EQ(t.finish(), 0) << c.name;
            if (!in_time)
                continue;
            EXPECT_EQ(t.screen, c.lines + "113\r\n") << c.name;
            break;
        }
    }
}

TEST(Keys, ALoneEscapeIsTheKey27)
{
    Terminal t({KEYPROBE});
    ASSERT_TRUE(t.awaits_key());
    t.type("\x1b");
    ASSERT_TRUE(t.shows("27\r\n"));  // with nothing after it, it is not held back
    ASSERT_TRUE(t.awaits_key());
    t.type("q");
    EXPECT_EQ(t.finish(), 0);
    EXPECT_EQ(t.screen, "27\r\n113\r\n");
}

TEST(Keys, KeysTypedAheadAreKeptAndAHangupEndsTheProgram)
{
    // SIGHUP kills it. Where SIGHUP is ignored (nohup), the failing read ends
    // input, and then the probe's output cannot be written: status 2.
    for (bool ignore_hup : {false, true}) {
        signal(SIGHUP, ignore_hup ? SIG_IGN : SIG_DFL);
        Terminal t({KEYPROBE});
        signal(SIGHUP, SIG_DFL);
        ASSERT_TRUE(t.awaits_key());
        t.type("ab");
        ASSERT_TRUE(t.shows("97\r\n98\r\n"));
        t.hang_up();
        EXPECT_EQ(t.finish(), ignore_hup ? 2 : 128 + SIGHUP);
    }
}

TEST(Keys, OffATerminalAKeyIsTheNextByteThatIsNoLineEnd)
{
    Outcome o = run({KEYPROBE}, "\r\n\n\ra\x1b[A\r\n");
    EXPECT_EQ(o.out, "97\n27\n91\n65\n-1\n");  // no decoding; then the end of input
    EXPECT_EQ(o.status, 0);
}

}  // namespace
