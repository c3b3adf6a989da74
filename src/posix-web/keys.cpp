// Forms: ESC [ A (cursor keys), ESC O A (the same in keypad mode), ESC [ 1 ; 3 A
// and ESC O 1 ; 3 P (with a modifier, xterm), ESC [ 5 ~ (editing and function
// keys), ESC [ [ A (the Linux console's F1 to F5). Alt and a key comes as
// Escape and that key; Alt and a sequence (rxvt, the Linux console) as Escape
// and the sequence.
#include "keys.h"

#include "pc_keys.h"

namespace {

constexpr int ESC = 27;

using Stage = KeyState::Stage;

KeyState done(KeyState state, int key, int second)
{
    state.stage = Stage::done;
    state.key = key;
    state.second = key == 0 ? second : -1;
    return state;
}

// The bytes that follow `lead` in a UTF-8 character.
int continuation_bytes(int lead)
{
    return lead >= 0xC2 && lead <= 0xDF   ? 1
           : lead >= 0xE0 && lead <= 0xEF ? 2
           : lead >= 0xF0 && lead <= 0xF4 ? 3
                                          : 0;
}

// A key that is a character, `lead` its first byte; the codes it gives once
// the rest of the character is read, so that none of it is left behind.
KeyState character(KeyState state, int lead, int key, int second)
{
    state = done(state, key, second);
    state.more = continuation_bytes(lead);
    if (state.more > 0)
        state.stage = Stage::character;
    return state;
}

// The key by the final byte of a sequence, the same after "ESC [" and "ESC O";
// 0 for none.
int final_key(int c)
{
    switch (c) {
    case 'A': return pc::UP;
    case 'B': return pc::DOWN;
    case 'C': return pc::RIGHT;
    case 'D': return pc::LEFT;
    case 'E': return pc::CENTRE;
    case 'H': return pc::HOME;
    case 'F': return pc::END;
    case 'P': return pc::F1;  // F1 to F4: "ESC O P" ..., or "ESC [ 1 ; 2 P" with a modifier
    case 'Q': return pc::F1 + 1;
    case 'R': return pc::F1 + 2;
    case 'S': return pc::F1 + 3;
    case 'Z': return pc::TAB;  // Shift-Tab
    default: return 0;
    }
}

// The key of "ESC [ n ~", by n: 1 Home, 2 Ins, 3 Del, 4 End, 5 PgUp, 6 PgDn,
// 7 Home, 8 End (rxvt); 11-15 F1-F5, 17-21 F6-F10, 23 F11, 24 F12. 0: none.
int tilde_key(int n)
{
    static const unsigned char keys[25] = {
        0,  pc::HOME, pc::INS, pc::DEL, pc::END, pc::PGUP, pc::PGDN, pc::HOME, pc::END,
        0,  0,        59,      60,      61,      62,       63,       0,        64,
        65, 66,       67,      68,      0,       pc::F11,  pc::F12,
    };
    return n < 25 ? keys[n] : 0;
}

// The sequence's final byte `c` (NO_BYTE if it broke off).
KeyState sequence_end(KeyState state, int c)
{
    int scan = c == '~' ? tilde_key(state.param[0]) : final_key(c);
    // The modifier, 1 + Shift 1 + Alt 2 + Ctrl 4: 3, 4, 7 and 8 hold Alt.
    int modifier = state.param[1];
    bool alt = state.alt || modifier == 3 || modifier == 4 || modifier == 7 || modifier == 8;
    return done(state, 0, scan ? pc::second_code(scan, alt) : pc::NO_CODE);
}

}  // namespace

KeyState key_step(KeyState state, int c)
{
    switch (state.stage) {
    case Stage::start:
        if (c == 0)
            return done(state, 0, pc::CONTROL_SPACE);
        if (c == ESC) {
            state.stage = Stage::escape;
            return state;
        }
        return character(state, c, c, -1);
    case Stage::escape:
        if (c == NO_BYTE)
            return done(state, ESC, -1);
        if (c == '[' || c == 'O') {
            state.stage = Stage::intro;
            state.ss3 = c == 'O';
            return state;
        }
        if (c == ESC) {
            state.stage = Stage::escape2;
            return state;
        }
        return character(state, c, 0, pc::second_code(pc::scan_of(c), true));
    case Stage::escape2:
        if (c == NO_BYTE)
            return done(state, 0, pc::second_code(pc::ESCAPE, true));
        if (c == '[' || c == 'O') {
            state.stage = Stage::intro;
            state.ss3 = c == 'O';
            state.alt = true;
            return state;
        }
        return character(state, c, 0, pc::NO_CODE);
    case Stage::intro:
        // Nothing more after Escape and [ or O: Alt and that key.
        if (c == NO_BYTE && !state.alt)
            return done(state, 0, pc::second_code(pc::scan_of(state.ss3 ? 'O' : '['), true));
        if (c == '[' && !state.ss3) {
            state.stage = Stage::linux_fkey;
            return state;
        }
        state.stage = Stage::params;
        return key_step(state, c);
    case Stage::linux_fkey:
        return done(state, 0,
                    c >= 'A' && c <= 'E' ? pc::second_code(pc::F1 + (c - 'A'), state.alt)
                                         : pc::NO_CODE);
    case Stage::params:
        // Parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, then one final
        // byte; all of it is read, however long, so that none is left behind.
        if (c < 0x20 || c > 0x3F)
            return sequence_end(state, c);
        if (c == ';')
            ++state.params;
        else if (state.params < 2 && c >= '0' && c <= '9' && state.param[state.params] < 100)
            state.param[state.params] = state.param[state.params] * 10 + (c - '0');
        return state;
    case Stage::character:
        // A byte that cannot continue the character begins the next key.
        if (c == NO_BYTE || (c & 0xC0) != 0x80) {
            state.stage = Stage::done;
            state.last_unused = c != NO_BYTE;
        } else if (--state.more == 0) {
            state.stage = Stage::done;
        }
        return state;
    case Stage::done: break;
    }
    return state;
}

int read_key(int (*next)(int wait_ms), void (*unread)(int c), int *second)
{
    KeyState key;
    int c = next(-1);
    for (;;) {
        key = key_step(key, c);
        if (key.stage == KeyState::Stage::done)
            break;
        c = next(ESC_WAIT_MS);
    }
    if (key.last_unused)
        unread(c);
    *second = key.second;
    return key.key;
}
