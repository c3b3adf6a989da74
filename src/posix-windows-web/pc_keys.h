// The PC keyboard's codes: the second code, after a 0, of a key that types no
// character or of a key held with Alt, as the PC's BIOS gives it. Written once
// for the consoles that make these codes up from what their keyboard reports:
// POSIX and the web page from a terminal's bytes (keys.h), Windows from the
// console's key events.
#pragma once

namespace pc {

// Scan codes: the PC's keys by their place on the keyboard.
constexpr int ESCAPE = 1;
constexpr int BACKSPACE = 14;
constexpr int TAB = 15;  // also Shift-Tab's second code
constexpr int ENTER = 28;
constexpr int SPACE = 57;
constexpr int F1 = 59;  // F1 to F10 are 59..68
constexpr int F10 = 68;
constexpr int HOME = 71;
constexpr int UP = 72;
constexpr int PGUP = 73;
constexpr int LEFT = 75;
constexpr int CENTRE = 76;  // the keypad's 5
constexpr int RIGHT = 77;
constexpr int END = 79;
constexpr int DOWN = 80;
constexpr int PGDN = 81;
constexpr int INS = 82;
constexpr int DEL = 83;
constexpr int F11 = 87;
constexpr int F12 = 88;

// The second code of Control-Space, Control-@ and Control-2.
constexpr int CONTROL_SPACE = 3;

// The second code of a key the PC has no code for: a terminal's sequence that
// names no key, or Alt with a key that gives nothing with Alt.
constexpr int NO_CODE = 255;

// The key that types `c` on the PC's US layout, with Shift or without, or as
// the control character of Escape, Backspace, Tab or Enter; 0 for none.
int scan_of(int c);

// The second code of the key `scan`, alone (a key that types no character) or
// with Alt. Shift and Control change nothing here: Shift-Up is Up.
int second_code(int scan, bool alt);

}  // namespace pc
