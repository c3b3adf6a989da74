// The console's own printf conversions, against the C library's snprintf.
#include <climits>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "console.h"
#include "format.h"
#include "output.h"

const char program_name[] = "output_test";

namespace {

// What console_printf writes to standard output, caught at its descriptor.
template <typename... Args> std::string printed(const char *format, Args... args)
{
    std::fflush(stdout);
    std::FILE *file = std::tmpfile();
    int saved = dup(STDOUT_FILENO);
    if (!file || saved < 0 || dup2(fileno(file), STDOUT_FILENO) < 0)
        return "(standard output not caught)";
    console_printf(format, args...);
    output_flush_or_exit();
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(file);
    return text;
}

// The C library's text for the same format and arguments, in full.
template <typename... Args> std::string c_library(const char *format, Args... args)
{
    std::string text(std::snprintf(nullptr, 0, format, args...) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, args...);
    text.pop_back();
    return text;
}

// Both forms print as snprintf does, and console_format cuts as it does, with
// the same length returned, at every buffer size up to one past the whole.
template <typename... Args> void expect_as_c(const char *format, Args... args)
{
    std::string expected = c_library(format, args...);
    constexpr std::size_t room = 64;
    ASSERT_LT(expected.size() + 1, room);
    EXPECT_EQ(printed(format, args...), expected) << format;
    for (std::size_t size = 0; size <= expected.size() + 1; ++size) {
        char want[room] = "untouched", got[room] = "untouched";
        int want_length = std::snprintf(want, size, format, args...);
        EXPECT_EQ(console_format(got, size, format, args...), want_length) << format;
        EXPECT_STREQ(got, want) << format << " in " << size << " bytes";
    }
}

TEST(Output, EachConversionAsTheCLibraryHasIt)
{
    for (int n : {0, 7, -7, 10, -44, 1999, 30001, -30001, INT_MAX, INT_MIN})
        expect_as_c("%d", n);
    for (unsigned n : {0U, 9U, 10U, UINT_MAX})
        expect_as_c("<%u>", n);
    for (long n : {0L, -1L, LONG_MAX, LONG_MIN})
        expect_as_c("%ld", n);
    for (unsigned long n : {0UL, 5UL, 4294967295UL, ULONG_MAX})
        expect_as_c("error %lu", n);
    expect_as_c("%s", "");
    expect_as_c("%s|%s", "Z:\\dir", "a b");
    expect_as_c("%c%c%c", 'N', ' ', 0xE9);
    expect_as_c("100%% %d%%", 5);
}

TEST(Output, TheProgramsMessagesAsTheCLibraryHasThem)
{
    expect_as_c("%d, %d AD lands on a ", 25, 1999);
    expect_as_c("%d, %d BC lands on a ", 4, 44);
    expect_as_c("Cannot copy %s to %s: %s\n", "kalvont", "/usr/local/bin", "Permission denied");
    expect_as_c("%s\\%s", "C:\\Users\\me\\bin", "KALVONT.EXE");
    expect_as_c("Bad command: %s\n", "format c:");
}

TEST(Output, AConversionItDoesNotKnowIsPrintedAsItStandsAndTakesNoArgument)
{
    EXPECT_EQ(printed("%x|%5d|%lx|%d", 7), "%x|%5d|%lx|7");
    EXPECT_EQ(printed("%d ends in %", 1), "1 ends in %");
    const char *float_and_int = "%f and %d";  // not a literal: the compiler would refuse it
    char buf[8];
    EXPECT_EQ(console_format(buf, sizeof buf, float_and_int, 3), 8);
    EXPECT_STREQ(buf, "%f and ");
}

TEST(Output, ALongTextIsPrintedWhole)
{
    std::string word(100000, 'w');
    EXPECT_EQ(printed("[%s] %d", word.c_str(), -1), "[" + word + "] -1");
}

}  // namespace
