// kalvont's whole input handling, from arbitrary bytes: the arguments or the
// typed words, the numbers, the range checks, the walk and the answer. Beyond
// crashes and undefined behaviour it checks that every answer names the right
// weekday for the date it names, and that the status is 0 or 1.
#include <cstdio>
#include <cstring>
#include <string>

#include "date_day.h"
#include "day_count.h"
#include "fuzz_console.h"
#include "texts.h"

int kalvont_main(int argc, char **argv);  // kalvont's main, renamed for this build
extern char m_onth[256], d_ay[256], y_ear[256];

namespace {

int index_of(const char *const *names, int count, const char *name)
{
    for (int k = 0; k < count; ++k)
        if (std::strcmp(names[k], name) == 0)
            return k + 1;
    return 0;
}

// Each answer in the output, checked against the day count.
void check_answers(const std::string &out)
{
    for (std::size_t at = 0; (at = out.find(" lands on a ", at)) != std::string::npos; ++at) {
        std::size_t line = out.rfind('\n', at) + 1;
        char month_name[16], era[3], weekday[16];
        int d, y;
        // The conversions are counted, and the numbers are the program's own.
        const char *form = "%15s %d, %d %2s lands on a %15[^.].";
        int got =
            std::sscanf(out.c_str() + line, form, month_name, &d, &y, era, weekday);  // NOLINT
        if (got != 5)
            __builtin_trap();
        int m = index_of(MONTH_NAMES, 12, month_name);
        long signed_year = std::strcmp(era, "BC") == 0 ? -static_cast<long>(y) : y;
        if (m == 0 || d < 1 || d > 31 || signed_year < YEAR_MIN || signed_year > YEAR_MAX
            || (std::strcmp(era, "BC") == 0 && y <= 0))
            __builtin_trap();
        if (index_of(WEEKDAY_NAMES, 7, weekday) != day_count::weekday(m, d, signed_year))
            __builtin_trap();
    }
}

}  // namespace

// The first byte picks the form: even, no arguments; odd, arguments taken
// from the lines that follow, as many as (byte / 2) % 5 (4 means three and one
// more). What is left is standard input.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static char args[4][256];
    static char *argv[6];
    static char name[] = "kalvont";
    int argc = 1;
    argv[0] = name;
    std::size_t pos = 1;
    if (data[0] % 2 == 1) {
        int wanted = (data[0] / 2) % 5;
        for (; argc <= wanted; ++argc) {
            std::size_t n = 0;
            while (pos < size && data[pos] != '\n' && n + 1 < sizeof args[0])
                args[argc - 1][n++] = static_cast<char>(data[pos++]);
            args[argc - 1][n] = '\0';
            pos += pos < size;
            argv[argc] = args[argc - 1];
        }
    }
    argv[argc] = nullptr;

    // The same input through a pipe and as lines typed ahead at a terminal.
    for (bool keyboard : {false, true}) {
        m_onth[0] = d_ay[0] = y_ear[0] = '\0';
        year = WALK_YEAR;
        month = WALK_MONTH;
        day = WALK_DAY;
        fuzz::start(data + pos, size - pos, keyboard);
        int status = fuzz::run_to_exit([&] { kalvont_main(argc, argv); });
        if (status != 0 && status != 1)
            __builtin_trap();
        check_answers(fuzz::output);
    }
    return 0;
}
