// The terminal's key decoder, from arbitrary bytes and waits that run out
// anywhere. Beyond crashes and undefined behaviour it checks that every key
// is whole once a wait has run out, that its codes are a byte or 0 and a PC
// code, and that a byte left for the next key never is a key's first.
#include <cstddef>

#include "keys.h"

// The first byte stands, wherever it comes again, for a wait that ran out;
// the rest are the bytes as the terminal sends them.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int pause = data[0];
    KeyState key;
    std::size_t taken = 0;  // bytes given to the key being read
    for (std::size_t k = 1; k <= size;) {
        bool waited = k == size || data[k] == pause;
        if (waited && key.stage == KeyState::Stage::start) {
            ++k;  // a wait with no key begun: nothing to end
            continue;
        }
        key = key_step(key, waited ? NO_BYTE : data[k]);
        ++taken;
        if (key.stage != KeyState::Stage::done) {
            if (waited)
                __builtin_trap();
            ++k;
            continue;
        }
        if (key.last_unused && (waited || taken < 2))
            __builtin_trap();
        bool two_codes = key.key == 0 && key.second >= 1 && key.second <= 255;
        bool one_code = key.key >= 1 && key.key <= 255 && key.second == -1;
        if (!two_codes && !one_code)
            __builtin_trap();
        if (!key.last_unused)
            ++k;
        key = KeyState{};
        taken = 0;
    }
    return 0;
}
