// The keys a terminal sends, from its bytes: a decoder without input or
// output of its own, fed one byte at a time by the terminal's reader: a POSIX
// terminal's, and the web page's terminal (xterm.js), which sends the same.
#pragma once

// What is known of the key being read. KeyState{} before its first byte; each
// byte gives the next state, until the stage is `done`.
struct KeyState {
    enum class Stage : unsigned char {
        start,       // nothing yet
        escape,      // Escape
        escape2,     // Escape twice: Alt and Escape, or Alt and a sequence
        intro,       // "ESC [" or "ESC O"
        linux_fkey,  // "ESC [ [": the Linux console's F1 to F5
        params,      // within a sequence, up to its final byte
        character,   // within a character of several bytes
        done,        // the key is whole
    };
    Stage stage = Stage::start;
    bool ss3 = false;          // the sequence began "ESC O"
    bool alt = false;          // Alt was held: Escape came first, or a modifier says so
    int param[2] = {0, 0};     // the sequence's first two numbers, each 0..999
    int params = 0;            // the sequence's ';' so far
    int more = 0;              // the bytes still wanted of a character
    int key = 0;               // the key: its first byte, or 0 for a key of two codes
    int second = -1;           // the second code (a PC code) when `key` is 0
    bool last_unused = false;  // once done: the last byte given begins the next key
};

// No byte came within the wait for the next one, or input ended. A key that
// is not done by then is taken as it stands; as the first byte: no key (its
// `key` is NO_BYTE).
constexpr int NO_BYTE = -1;

// The state after the byte `c` (0..255, or NO_BYTE). While the key is not done, the
// reader waits a little for the next byte (an Escape alone is the key itself
// only once nothing follows it) and gives NO_BYTE if none comes.
KeyState key_step(KeyState state, int c);

// How long an Escape waits for the rest of its sequence: with nothing after
// it this long, it is the key itself.
constexpr int ESC_WAIT_MS = 75;

// One key read whole, its escape sequence or character, so that nothing of it
// is left behind: `next(wait_ms)` gives the next byte (0..255), waiting at
// most `wait_ms` (-1: for ever), or NO_BYTE when none came or input ended. A
// byte read that begins the next key goes back through `unread`. Returns the
// key as key_step() gives it, its second code in *second; NO_BYTE (KEY_END)
// when no first byte came.
int read_key(int (*next)(int wait_ms), void (*unread)(int c), int *second);
