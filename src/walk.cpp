// The weekday walk: from 1 January of year 1 a year at a time to 1 January of
// the user's year, then on by months and days.
//
// The calendar: every year divisible by 4 is a leap year (..., -4, 0, 4, ...),
// with no century rule. With 1 January 1 a Sunday, this agrees with the civil
// calendar from 1 March 1900 through 28 February 2100; outside that span it
// counts 1900 and 2100 as leap years.
#include "date_day.h"

std::int16_t Uyear, Umonth, Uday;

std::int16_t i;
std::int16_t year = WALK_YEAR, month = WALK_MONTH, day = WALK_DAY;

namespace {

// Weekday moves, wrapping within 1..7, as tables indexed by the weekday (0 is
// never one): a year step is then a load, the year's count and its test.
const std::int16_t next_day[8] = {0, 2, 3, 4, 5, 6, 7, 1};
const std::int16_t previous_day[8] = {0, 7, 1, 2, 3, 4, 5, 6};

void ahead()
{
    day = next_day[day];
}

void back()
{
    day = previous_day[day];
}

// Days in January .. November of a common year; December's is never needed.
const std::int16_t month_days[11] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};

}  // namespace

void walk()
{
    // Year phase: a 365-day year moves the weekday by one, a 366-day one by two.
    // Passes of four years keep the leap year in a fixed place: going forward
    // the fourth step leaves a leap year (4 to 5, ...), going back the first
    // step enters one (1 to 0, -3 to -4, ...). `day` stays within 1..7.
    if (Uyear > year) {
        for (;;) {
            ahead();
            if (++year == Uyear)
                break;
            ahead();
            if (++year == Uyear)
                break;
            ahead();
            if (++year == Uyear)
                break;
            ahead();
            ahead();
            if (++year == Uyear)
                break;
        }
    } else if (Uyear < year) {
        for (;;) {
            back();
            back();
            if (--year == Uyear)
                break;
            back();
            if (--year == Uyear)
                break;
            back();
            if (--year == Uyear)
                break;
            back();
            if (--year == Uyear)
                break;
        }
    }

    // Month phase: `day` becomes a count, at most 7 + 334 before 1 December.
    for (month = 1; month < Umonth; ++month) {
        day = static_cast<std::int16_t>(day + month_days[month - 1]);
        if (month == 2 && Uyear % 4 == 0)  // % truncates: -4 % 4 == 0, -3 % 4 == -3
            ++day;
    }

    // Day phase: at most 30 more, so the count stays below 372.
    for (i = 1; i < Uday; ++i)
        ++day;

    // Reduction to 1..7.
    while (day > 0)
        day -= 7;
    day += 7;
}
