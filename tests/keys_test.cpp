// The terminal's key decoder, byte by byte: the codes of each key, and whether
// a key is taken at its last byte or only once the wait for more has run out.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "key_cases.h"
#include "keys.h"

namespace {

using Stage = KeyState::Stage;

struct Decoded {
    std::string codes;  // as in KEY_CASES: "0 72 97"
    bool waited;        // the last key was whole only once the wait ran out
};

// Decodes `segments` as the terminal's reader does, a byte at a time; where a
// segment ends within a key, the wait for the next byte runs out.
Decoded decode(const std::vector<std::string> &segments)
{
    Decoded out{"", false};
    KeyState key;
    auto take = [&out, &key] {
        std::string codes = std::to_string(key.key);
        if (key.key == 0)
            codes += " " + std::to_string(key.second);
        out.codes += (out.codes.empty() ? "" : " ") + codes;
        key = KeyState{};
    };
    for (const std::string &segment : segments) {
        for (std::size_t k = 0; k < segment.size();) {
            key = key_step(key, static_cast<unsigned char>(segment[k]));
            if (key.stage != Stage::done) {
                ++k;
                continue;
            }
            out.waited = false;
            if (!key.last_unused)
                ++k;  // else the byte begins the next key
            take();
        }
        if (key.stage != Stage::start) {
            key = key_step(key, NO_BYTE);
            EXPECT_EQ(key.stage, Stage::done);
            EXPECT_FALSE(key.last_unused);
            out.waited = true;
            take();
        }
    }
    return out;
}

TEST(KeyDecoder, GivesEachKeysCodesAndTakesItAtItsLastByte)
{
    for (const KeyCase &c : KEY_CASES) {
        Decoded d = decode({c.bytes});
        EXPECT_EQ(d.codes, c.codes) << c.name;
        EXPECT_EQ(d.waited, c.waits) << c.name;
    }
}

TEST(KeyDecoder, AKeyBrokenOffByTheWaitIsTakenAsItStands)
{
    struct Case {
        std::vector<std::string> segments;
        const char *codes;
    };
    const Case cases[] = {
        {{"\x1b"}, "27"},
        {{"\x1b", "[A"}, "27 91 65"},
        {{"\x1b", "\x1b"}, "27 27"},
        {{"\x1b[", "A"}, "0 26 65"},
        {{"\x1bO", "P"}, "0 24 80"},
        {{"\x1b[1;", "3A"}, "0 255 51 65"},
        {{"\x1b[[", "A"}, "0 255 65"},
        {{"\x1b\x1b", "[A"}, "0 1 91 65"},
        {{"\x1b\x1b[", "A"}, "0 255 65"},
        {{"\xe2\x82", "\xac"}, "226 172"},
        {{"\x1b\xc3", "\xa9"}, "0 255 169"},
    };
    for (const Case &c : cases) {
        Decoded d = decode(c.segments);
        EXPECT_EQ(d.codes, c.codes) << ::testing::PrintToString(c.segments);
    }
}

}  // namespace
