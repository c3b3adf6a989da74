#include "pc_keys.h"

namespace pc {

int scan_of(int c)
{
    // The main block's rows, each from the scan code of its first key, without
    // Shift and with it.
    static const struct {
        int first;
        const char *plain, *shifted;
    } rows[] = {
        {2, "1234567890-=", "!@#$%^&*()_+"},
        {16, "qwertyuiop[]", "QWERTYUIOP{}"},
        {30, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {43, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    };
    for (const auto &row : rows)
        for (int k = 0; row.plain[k]; ++k)
            if (row.plain[k] == c || row.shifted[k] == c)
                return row.first + k;
    switch (c) {
    case 27: return ESCAPE;
    case 8:
    case 127: return BACKSPACE;
    case '\t': return TAB;
    case '\r':
    case '\n': return ENTER;
    case ' ': return SPACE;
    default: return 0;
    }
}

int second_code(int scan, bool alt)
{
    if (!alt)
        return scan == F11 ? 133 : scan == F12 ? 134 : scan;
    if (scan >= 2 && scan <= 13)
        return scan + 118;  // the digits, - and =: 120..131
    if (scan == TAB)
        return 165;
    // The main block, the keypad's *, - and + among them: the key's own scan
    // code. Not the Control, Shift and Alt keys, nor the space bar.
    if ((scan >= ESCAPE && scan <= 55 && scan != 29 && scan != 42 && scan != 54) || scan == 74
        || scan == 78)
        return scan;
    if (scan >= F1 && scan <= F10)
        return scan + 45;  // 104..113
    if (scan == F11 || scan == F12)
        return scan + 52;  // 139, 140
    if (scan >= HOME && scan <= DEL && scan != CENTRE)
        return scan + 80;  // Home 151 ... Del 163
    return NO_CODE;
}

}  // namespace pc
