// The console's key reading at a pseudo-terminal, seen through keyprobe,
// which prints each key's code on a line of its own.
#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "process.h"

namespace {

TEST(Keys, ATerminalKeyComesRawAndASequenceAsZeroAndAScanCode)
{
    struct Case {
        const char *name, *bytes, *codes;
    };
    const Case cases[] = {
        {"letter", "a", "97"},
        {"Enter", "\r", "13"},
        {"^J", "\n", "10"},
        {"^C", "\x03", "3"},
        {"^Z", "\x1a", "26"},
        {"^\\", "\x1c", "28"},
        {"^S", "\x13", "19"},
        {"^Q", "\x11", "17"},
        {"^V", "\x16", "22"},
        {"^D", "\x04", "4"},
        {"byte 200", "\xc8", "200"},
        {"Up", "\x1b[A", "0 72"},
        {"Up, keypad mode", "\x1bOA", "0 72"},
        {"Down", "\x1b[B", "0 80"},
        {"Right", "\x1b[C", "0 77"},
        {"Left", "\x1bOD", "0 75"},
        {"Ctrl-Up", "\x1b[1;5A", "0 72"},
        {"Home", "\x1b[H", "0 71"},
        {"Home, keypad mode", "\x1bOH", "0 71"},
        {"Home, ~ form", "\x1b[1~", "0 71"},
        {"Home, rxvt", "\x1b[7~", "0 71"},
        {"End", "\x1b[F", "0 79"},
        {"End, keypad mode", "\x1bOF", "0 79"},
        {"End, ~ form", "\x1b[4~", "0 79"},
        {"End, rxvt", "\x1b[8~", "0 79"},
        {"Ins", "\x1b[2~", "0 82"},
        {"Del", "\x1b[3~", "0 83"},
        {"Shift-Del", "\x1b[3;2~", "0 83"},
        {"PgUp", "\x1b[5~", "0 73"},
        {"PgDn", "\x1b[6~", "0 81"},
        {"F1", "\x1bOP", "0 59"},
        {"F4", "\x1bOS", "0 62"},
        {"Shift-F1", "\x1b[1;2P", "0 59"},
        {"F1, ~ form", "\x1b[11~", "0 59"},
        {"F1, Linux console", "\x1b[[A", "0 59"},
        {"F5, Linux console", "\x1b[[E", "0 63"},
        {"F5", "\x1b[15~", "0 63"},
        {"F6", "\x1b[17~", "0 64"},
        {"F10", "\x1b[21~", "0 68"},
        {"F11", "\x1b[23~", "0 133"},
        {"F12", "\x1b[24~", "0 134"},
        {"unknown ~ key", "\x1b[99~", "0 255"},
        {"unknown final", "\x1b[1;5X", "0 255"},
        {"Alt-x", "\x1bx", "27 120"},
        {"Alt-Up", "\x1b\x1b[A", "27 0 72"},
    };
    for (const Case &c : cases) {
        Terminal t({KEYPROBE});
        ASSERT_TRUE(t.awaits_key());
        t.type(std::string(c.bytes) + "q");
        ASSERT_EQ(t.finish(), 0) << c.name;
        std::string expected = c.codes;
        std::string lines;
        for (char ch : expected)
            lines += ch == ' ' ? std::string("\r\n") : std::string(1, ch);
        EXPECT_EQ(t.screen, lines + "\r\n113\r\n") << c.name;
        EXPECT_TRUE(same_settings(t.settings(), t.initial)) << c.name;
        EXPECT_EQ(t.leftover(), "") << c.name;
    }
}

TEST(Keys, ALoneEscapeIsTheKey27)
{
    Terminal t({KEYPROBE});
    ASSERT_TRUE(t.awaits_key());
    t.type("\x1b");
    ASSERT_TRUE(t.shows("27\r\n"));  // with nothing after it, it is not held back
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
