// kalvont: tells on which day of the week a date falls, for the years
// 30001 BC (-30001) through 30001 AD.
//
//   kalvont [MM DD YYYY]
//
// With no arguments it asks for the month, the day and the year. After each
// answer, N asks for another date and any other key ends the program.
// Exit status: 0 after an answer, 1 after an improper date.
#include <cstdlib>

#include "console.h"
#include "date_day.h"

const char program_name[] = "kalvont";

signed char ch;  // the key pressed at the continue prompt

// The words typed for the month, the day and the year; each keeps its last
// word, which is used again if input ends before the next one.
char m_onth[256], d_ay[256], y_ear[256];

// The improper-date report: prints it, waits for a key, ends with status 1.
[[noreturn]] void reset()
{
    console_print("\n\n\nImproper Date.");
    console_print("\n\nSyntax should be as follows:\nMM DD YYYY");
    console_print("\n\nPress a key to abort.\n\n");
    console_key();
    console_exit(1);
}

// Prints the answer for the user date, whose weekday is `day` (1..7), then
// returns if the user presses N or n, and otherwise ends with status 0.
void Output(int day)
{
    static const char *const month_names[12] = {
        "January ", "February ", "March ",     "April ",   "May ",      "June ",
        "July ",    "August ",   "September ", "October ", "November ", "December ",
    };
    static const char *const weekday_names[7] = {
        "Monday.\n\n\n", "Tuesday.\n\n\n",  "Wednessday.\n\n\n", "Thursday.\n\n\n",
        "Friday.\n\n\n", "Saturday.\n\n\n", "Sunday.\n\n\n",
    };

    console_print("\n\n\n");
    if (Umonth >= 1 && Umonth <= 12)
        console_print(month_names[Umonth - 1]);
    if (Uyear >= 0)
        console_printf("%d, %d AD lands on a ", Uday, Uyear);
    else
        console_printf("%d, %d BC lands on a ", Uday, -Uyear);
    if (day >= 1 && day <= 7)
        console_print(weekday_names[day - 1]);
    console_print("Press Any Key To Exit Or \"N\" To Input A New Date.\n\n\n");

    ch = static_cast<signed char>(console_key());
    if (ch == 'N' || ch == 'n')
        return;
    console_print("Program by the Kalvont maintainers\nmaintainers@kalvont.example\n\n");
    console_exit(0);
}

// A date field as atoi reads it (blanks, a sign, digits; no digits give 0),
// except that a value beyond the range of long saturates instead of wrapping.
static long parse(const char *text)
{
    return std::strtol(text, nullptr, 10);
}

// Takes the date from its three words, or ends in the improper-date report.
// The ranges are checked on the whole values, before they are narrowed to
// 16 bits, so that 65537 is out of range rather than 1.
static void take_date(const char *month_word, const char *day_word, const char *year_word)
{
    long m = parse(month_word), d = parse(day_word), y = parse(year_word);
    if (m < 1 || m > 12 || d < 1 || d > 31)
        reset();
    if (y > YEAR_MAX || y < YEAR_MIN)
        reset();
    Umonth = static_cast<std::int16_t>(m);
    Uday = static_cast<std::int16_t>(d);
    Uyear = static_cast<std::int16_t>(y);
}

int main(int argc, char **argv)
{
    if (argc != 1 && argc != 4)
        reset();
    if (argc == 4)
        take_date(argv[1], argv[2], argv[3]);

    for (;;) {
        if (argc == 1) {
            // At a terminal, each answer is a line of its own: the rest of the
            // month's and the day's lines is dropped, and so is the rest of the
            // year's line, at the next date.
            console_print("\n\n\nPlease enter month: ");
            console_discard();
            console_word(m_onth, sizeof m_onth);
            console_discard();
            console_print("\n\nPlease enter day: ");
            console_word(d_ay, sizeof d_ay);
            console_discard();
            console_print("\n\nPlease enter year: ");
            console_word(y_ear, sizeof y_ear);
            take_date(m_onth, d_ay, y_ear);
        }
        walk();
        Output(day);
        argc = 1;  // every further date is asked for
        year = WALK_YEAR;
        month = WALK_MONTH;
        day = WALK_DAY;
    }
}
