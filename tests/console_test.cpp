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
        const char *name;
        std::string bytes;
        const char *codes;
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
        {"a sequence longer than any key's", "\x1b[" + std::string(40, '9') + "~", "0 255"},
        {"Control-Space", std::string(1, '\0'), "0 3"},
        {"Control-Space, then a", std::string("\0a", 2), "0 3 97"},
        // A character of several bytes is one key, its first byte.
        {"e acute", "\xc3\xa9", "195"},
        {"euro sign", "\xe2\x82\xac", "226"},
        {"an emoji", "\xf0\x9f\x98\x80", "240"},
        {"a lead byte, then no more", "\xc3", "195"},
        {"a lead byte, then a letter",
         "\xe2"
         "a",
         "226 97"},
        {"a lone continuation byte", "\xa9", "169"},
        {"byte 255", "\xff", "255"},
        // Alt: Escape first, then the key; 0 and the PC's code for it.
        {"Alt-y", "\x1by", "0 21"},
        {"Alt-Y", "\x1bY", "0 21"},
        {"Alt-y, then n", "\x1byn", "0 21 110"},
        {"Alt-N", "\x1bN", "0 49"},
        {"Alt-q", "\x1bq", "0 16"},
        {"Alt-p", "\x1bp", "0 25"},
        {"Alt-a",
         "\x1b"
         "a",
         "0 30"},
        {"Alt-l", "\x1bl", "0 38"},
        {"Alt-z", "\x1bz", "0 44"},
        {"Alt-x", "\x1bx", "0 45"},
        {"Alt-m", "\x1bm", "0 50"},
        {"Alt-1",
         "\x1b"
         "1",
         "0 120"},
        {"Alt-9",
         "\x1b"
         "9",
         "0 128"},
        {"Alt-0",
         "\x1b"
         "0",
         "0 129"},
        {"Alt--", "\x1b-", "0 130"},
        {"Alt-=", "\x1b=", "0 131"},
        {"Alt-[", "\x1b[", "0 26"},
        {"Alt-O", "\x1bO", "0 24"},
        {"Alt-]", "\x1b]", "0 27"},
        {"Alt-;", "\x1b;", "0 39"},
        {"Alt-'", "\x1b'", "0 40"},
        {"Alt-`", "\x1b`", "0 41"},
        {"Alt-\\", "\x1b\\", "0 43"},
        {"Alt-,", "\x1b,", "0 51"},
        {"Alt-.", "\x1b.", "0 52"},
        {"Alt-/", "\x1b/", "0 53"},
        {"Alt-Escape", "\x1b\x1b", "0 1"},
        {"Alt-Backspace", "\x1b\x7f", "0 14"},
        {"Alt-^H", "\x1b\x08", "0 14"},
        {"Alt-Enter", "\x1b\r", "0 28"},
        {"Alt-Tab", "\x1b\t", "0 165"},
        {"Alt-Space", "\x1b ", "0 255"},
        {"Alt-e acute", "\x1b\xc3\xa9", "0 255"},
        {"Escape twice, then a letter", "\x1b\x1bx", "0 255"},
        // Alt and a cursor or function key: rxvt and the Linux console put an
        // Escape first, xterm sends a modifier of 3, 4, 7 or 8.
        {"Alt-Up", "\x1b\x1b[A", "0 152"},
        {"Alt-Up, keypad mode", "\x1b\x1bOA", "0 152"},
        {"Alt-F1, ~ form", "\x1b\x1b[11~", "0 104"},
        {"Alt-F5, Linux console", "\x1b\x1b[[E", "0 108"},
        {"Alt-F11", "\x1b\x1b[23~", "0 139"},
        {"Alt-F12", "\x1b\x1b[24~", "0 140"},
        {"Alt-Del", "\x1b\x1b[3~", "0 163"},
        {"Alt-Up, xterm", "\x1b[1;3A", "0 152"},
        {"Alt-Down, xterm", "\x1b[1;3B", "0 160"},
        {"Alt-Left, xterm", "\x1b[1;3D", "0 155"},
        {"Alt-Right, xterm", "\x1b[1;3C", "0 157"},
        {"Alt-Home, xterm", "\x1b[1;3H", "0 151"},
        {"Alt-End, xterm", "\x1b[1;3F", "0 159"},
        {"Alt-PgUp, xterm", "\x1b[5;3~", "0 153"},
        {"Alt-PgDn, xterm", "\x1b[6;3~", "0 161"},
        {"Alt-Ins, xterm", "\x1b[2;3~", "0 162"},
        {"Alt-Del, xterm", "\x1b[3;3~", "0 163"},
        {"Alt-F1, xterm", "\x1b[1;3P", "0 104"},
        {"Alt-F4, xterm", "\x1bO1;3S", "0 107"},
        {"Alt-F10, xterm", "\x1b[21;3~", "0 113"},
        {"Alt-F12, xterm", "\x1b[24;3~", "0 140"},
        {"Shift-Alt-Up", "\x1b[1;4A", "0 152"},
        {"Ctrl-Alt-Up", "\x1b[1;7A", "0 152"},
        {"Shift-Ctrl-Alt-Up", "\x1b[1;8A", "0 152"},
    };
    for (const Case &c : cases) {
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
        const termios before = t.settings();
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
