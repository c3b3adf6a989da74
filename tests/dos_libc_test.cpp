// The DOS build's own C library, its plain C++ part built for the host in a
// namespace of its own, against the host's C library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>  // environ

#include "dos/libc/libc.h"

namespace {

// Reduces a comparison to -1, 0 or 1. Only the host's results pass through it below, so the DOS
// functions must return exactly those three values, not just the right sign.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Each text is compared with every other and with itself. The bytes above 0x7f check that bytes
// compare as unsigned: "ab\xe9" must come after "abc", even where char is signed.
const char *const texts[] = {
    "", "a", "ab", "abc", "abd", "ab\xe9", "ABC", "COPY KALVONT.EXE  C:\\DEST", "\x7f\x80", "aa",
};

TEST(DosLibc, StringFunctionsAgreeWithTheHosts)
{
    // 0 must find the terminator, and 0xe9 arrives as 233 though the same byte in a text may be a
    // negative char.
    static const int chars[] = {0, 'a', 'b', 'C', ' ', '\\', 0xe9, 0x80, 'z'};
    for (const char *a : texts) {
        SCOPED_TRACE(std::string("a = \"") + a + "\"");
        EXPECT_EQ(dos_libc::strlen(a), std::strlen(a));
        for (int c : chars) {
            EXPECT_EQ(dos_libc::strchr(a, c), std::strchr(a, c)) << "c = " << c;
            // The largest n takes in the terminating zero and stops there, the last byte that may
            // be read.
            for (std::size_t n = 0; n <= std::strlen(a) + 1; ++n)
                EXPECT_EQ(dos_libc::memchr(a, c, n), std::memchr(a, c, n)) << c << ", " << n;
        }
        for (const char *b : texts) {
            EXPECT_EQ(dos_libc::strcmp(a, b), sign(std::strcmp(a, b))) << b;
            // An n beyond the shorter text is fine, as the comparison ends at a zero; n = 0 makes
            // any two equal.
            for (std::size_t n = 0; n <= 5; ++n)
                EXPECT_EQ(dos_libc::strncmp(a, b, n), sign(std::strncmp(a, b, n))) << b << n;
        }
    }
}

TEST(DosLibc, MemoryFunctionsAgreeWithTheHosts)
{
    const char source[] = "0123456789abcdef";
    // Overlaps either way, none, and none at all.
    struct Move {
        // {4, 0, 8} comes out right only if the bytes still to be read are not overwritten first:
        // it must give "012301234567cdef". No move reaches past index 15, so the zero at 16
        // survives for the string comparison.
        std::size_t to, from, n;
    } const moves[] = {{0, 4, 8}, {4, 0, 8}, {3, 3, 5}, {0, 8, 8}, {2, 1, 0}, {1, 0, 15}};
    for (const auto &m : moves) {
        char ours[sizeof source], theirs[sizeof source];
        std::memcpy(ours, source, sizeof source);
        std::memcpy(theirs, source, sizeof source);
        EXPECT_EQ(dos_libc::memmove(ours + m.to, ours + m.from, m.n), ours + m.to);
        std::memmove(theirs + m.to, theirs + m.from, m.n);
        EXPECT_STREQ(ours, theirs) << m.to << " " << m.from << " " << m.n;
    }
    char ours[sizeof source], theirs[sizeof source];
    EXPECT_EQ(dos_libc::memcpy(ours, source, sizeof source), ours);
    EXPECT_STREQ(ours, source);
    std::memcpy(theirs, source, sizeof source);
    const int fill = 0x1e5;  // the byte is its low 8 bits
    // Fills indexes 2 to 8 with 0xe5; comparing the whole arrays then shows that the bytes on both
    // sides were left alone.
    EXPECT_EQ(dos_libc::memset(ours + 2, fill, 7), ours + 2);
    std::memset(theirs + 2, fill, 7);  // NOLINT(bugprone-suspicious-memset-usage): on purpose
    EXPECT_EQ(std::memcmp(ours, theirs, sizeof source), 0);
}

TEST(DosLibc, StrtolAgreesWithTheHostsInBase10)
{
    // Ends in 7 for a long of 32 or 64 bits, and min in 8, so changing the last digit to 8 or 9
    // below gives the first value out of range at each end.
    const std::string max = std::to_string(__LONG_MAX__);
    // Adds in unsigned long, since one more than the largest long would overflow a long.
    const std::string min = "-" + std::to_string(static_cast<unsigned long>(__LONG_MAX__) + 1);
    // The numbers a long holds, one inside and one beyond each end (of the
    // host's long, and of DOS's 32 bits), and far beyond.
    const std::string numbers[] = {
        "",
        "7",
        "7th",
        "+5",
        "-44",
        "  \t\n\v\f\r12",
        "0",
        "-0",
        "00012",
        "0x10",
        "-",
        "+",
        " -x",
        "+-3",
        "- 3",
        "1 2",
        "30001",
        "-30001",
        "65537",
        "2147483647",
        "2147483648",
        "-2147483648",
        "-2147483649",
        "2147483646",
        "-2147483647",
        "4294967296",
        max,
        min,
        std::to_string(__LONG_MAX__ - 1),
        "-" + std::to_string(__LONG_MAX__),
        max + "0",
        std::string(max).replace(max.size() - 1, 1, "8"),
        std::string(min).replace(min.size() - 1, 1, "9"),
        min + "0",
        "99999999999999999999999999x",
        "-99999999999999999999999999",
        "\xb2\x35",
    };
    for (const std::string &text : numbers) {
        char *our_end = nullptr, *their_end = nullptr;
        long ours = dos_libc::strtol(text.c_str(), &our_end, 10);
        long theirs = std::strtol(text.c_str(), &their_end, 10);
        EXPECT_EQ(ours, theirs) << "\"" << text << "\"";
        // The end shows how much was taken: 1 for "7th" and "0x10", but 0 for " -x", where without
        // digits even the blank is not consumed.
        EXPECT_EQ(our_end - text.c_str(), their_end - text.c_str()) << "\"" << text << "\"";
        EXPECT_EQ(dos_libc::strtol(text.c_str(), nullptr, 10), theirs);
    }
}

// The host's getenv over an environment of exactly these strings.
const char *host_getenv(std::vector<std::string> &entries, const char *name)
{
    // Holds pointers into the entries' own buffers, so the value returned stays valid after this
    // array is gone, as long as the entries do.
    std::vector<char *> env;
    env.reserve(entries.size() + 1);
    for (std::string &e : entries)
        env.push_back(e.data());
    env.push_back(nullptr);
    char **saved = environ;
    environ = env.data();
    const char *value = std::getenv(name);
    // Must come before the return, which destroys the array environ points to.
    environ = saved;
    return value;
}

// The environment's segment, as env_find reads it: the block, then bytes
// that are none of it, to 64 KiB.
std::string segment;
const unsigned short SEGMENT = 0x1234;

unsigned char segment_byte(unsigned short at_segment, unsigned short offset)
{
    // These checks do not stop the test; the segment is filled to 64 KiB, so even an offset that
    // fails still has a byte to return.
    EXPECT_EQ(at_segment, SEGMENT);
    EXPECT_LT(offset, 0x8000) << "read past DOS's largest environment";
    return static_cast<unsigned char>(segment.at(offset));
}

TEST(DosLibc, EnvFindAgreesWithTheHostsGetenvWhereverTheVariableLies)
{
    // Blocks of the sizes COMMAND.COM's /E gives, up to 32 KiB: PATH after
    // 4 KiB of others and at the end of the largest.
    auto filler = [](int count) {  // `count` strings of 100 bytes, their zeros included
        std::vector<std::string> entries;
        entries.reserve(count);
        // "V1000=" and 93 x's make 99 bytes, 100 with the zero. 50 strings put PATH at offset
        // 5000, and 320 put it at 32000.
        for (int k = 0; k < count; ++k)
            entries.push_back("V" + std::to_string(1000 + k) + "=" + std::string(93, 'x'));
        return entries;
    };
    // The near misses matter: PATHX and PAT must not be taken for PATH, nor "path" for "PATH".
    std::vector<std::string> blocks[] = {
        {"COMSPEC=Z:\\COMMAND.COM", "PATH=C:\\DEST;Z:\\", "path=lower", "PATHX=x",
         "EMPTY=", "A=b=c", "P=1"},
        {"PATHX=x", "PAT=y"},
        {},
        filler(50),
        filler(320),
    };
    blocks[3].push_back("PATH=C:\\FAR;Z:\\");
    blocks[4].push_back("PATH=C:\\END");
    blocks[4].push_back("P=" + std::string(300, 'p'));  // longer than the value's room
    const char *const names[] = {"PATH", "path", "Path",    "PAT", "PATHX",   "EMPTY",
                                 "A",    "A=b",  "COMSPEC", "P",   "MISSING", ""};
    for (auto &entries : blocks) {
        segment.clear();
        for (const std::string &e : entries)
            segment += e + '\0';
        // An empty string ends the block; with no entries, this zero is the whole of it.
        segment += '\0';
        ASSERT_LE(segment.size(), 0x8000u);
        // Filled with a letter rather than zeros, so that a search running past the block's end
        // meets no zero to stop it.
        segment.resize(0x10000, 'z');
        for (const char *name : names) {
            char value[256];
            const char *ours = dos_libc::env_find(segment_byte, SEGMENT, name, value, sizeof value);
            const char *theirs = host_getenv(entries, name);
            ASSERT_EQ(ours == nullptr, theirs == nullptr) << name;
            if (ours) {
                EXPECT_EQ(ours, value) << name;
                // A value too long is cut to fit with its zero: the 300 p's of P come back as 255.
                EXPECT_EQ(std::string(ours), std::string(theirs).substr(0, sizeof value - 1))
                    << name;
            }
        }
    }
}

TEST(DosLibc, SplitWordsSplitsAsStrtokRAtBlanksAndTabs)
{
    const char *const lines[] = {
        "",     "   ",           "12 25 1999", " \t12\t 25  1999 \t", "x",
        "a\tb", "1 2 3 4 5 6 7", "\t\t",       "wo\xffrd  +5",
    };
    // The limit counts the slot kept for the program's name: 1 leaves room for no word, and 4
    // takes three of the seven numbers.
    for (int max : {1, 2, 4, 8, 65}) {
        for (const char *line : lines) {
            // Two copies, because strtok_r writes zeros into the line it splits.
            std::string ours_line = line, theirs_line = line;
            char *ours[70] = {};
            int count = dos_libc::split_words(ours_line.data(), ours, 1, max);
            std::vector<std::string> theirs;
            char *rest = nullptr;
            for (char *w = strtok_r(theirs_line.data(), " \t", &rest);
                 w && static_cast<int>(theirs.size()) + 1 < max;
                 w = strtok_r(nullptr, " \t", &rest))
                theirs.emplace_back(w);
            // Stops on a mismatch, so the loop below does not read slots that were never filled.
            ASSERT_EQ(count, 1 + static_cast<int>(theirs.size())) << "\"" << line << "\" " << max;
            EXPECT_EQ(ours[0], nullptr);  // the first one, left for the program's name
            for (std::size_t k = 0; k < theirs.size(); ++k)
                EXPECT_EQ(ours[k + 1], theirs[k]) << "\"" << line << "\" " << max;
        }
    }
}

}  // namespace
