// The weekday walk against two oracles of its own: the civil calendar of
// <chrono> where the two agree, and a closed-form day count over the whole
// span of years.
#include <chrono>

#include <gtest/gtest.h>

#include "date_day.h"
#include "day_count.h"

namespace {

// The walk as the calculator runs it, from the start state.
int walked(int m, int d, int y)
{
    Umonth = static_cast<std::int16_t>(m);
    Uday = static_cast<std::int16_t>(d);
    Uyear = static_cast<std::int16_t>(y);
    year = WALK_YEAR;
    month = WALK_MONTH;
    day = WALK_DAY;
    walk();
    return day;
}

int counted(long m, long d, long y)
{
    return day_count::weekday(m, d, y);
}

TEST(Walk, AgreesWithTheCivilCalendarEveryDayFrom1900To2100)
{
    using namespace std::chrono;
    const sys_days first = 1900y / March / 1, last = 2100y / February / 28;
    for (sys_days at = first; at <= last; at += days{1}) {
        year_month_day date{at};
        int m = static_cast<int>(unsigned{date.month()});
        int d = static_cast<int>(unsigned{date.day()});
        int y = int{date.year()};
        ASSERT_EQ(walked(m, d, y), static_cast<int>(weekday{at}.iso_encoding()))
            << m << "/" << d << "/" << y;
    }
}

TEST(Walk, AgreesWithTheDayCountOnTheFirstAndLastDayOfEveryYear)
{
    for (int y = YEAR_MIN; y <= YEAR_MAX; ++y) {
        ASSERT_EQ(walked(1, 1, y), counted(1, 1, y)) << "1 January " << y;
        ASSERT_EQ(walked(12, 31, y), counted(12, 31, y)) << "31 December " << y;
    }
}

TEST(Walk, AgreesWithTheDayCountOnEveryDayOfLeapAndCommonYears)
{
    // Leap and common years of both signs, the ends of the span, and the
    // years at the edges of a pass of four.
    for (int y :
         {-30001, -30000, -5, -4, -3, -1, 0, 1, 2, 3, 4, 5, 1900, 1999, 2000, 29999, 30000, 30001})
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d)
                ASSERT_EQ(walked(m, d, y), counted(m, d, y)) << m << "/" << d << "/" << y;
}

TEST(Walk, GivesTheDocumentedWeekdays)
{
    enum { Mon = 1, Tue, Wed, Thu, Fri, Sat, Sun };
    struct Case {
        int m, d, y, weekday;
    };
    const Case cases[] = {
        {1, 1, 1, Sun},      {3, 1, 1, Wed},        {12, 31, 1, Sun},    {1, 1, 2, Mon},
        {1, 1, 4, Wed},      {1, 1, 5, Fri},        {1, 1, 0, Fri},      {2, 29, 0, Mon},
        {3, 1, 0, Tue},      {12, 31, 0, Sat},      {1, 1, -1, Thu},     {1, 1, -3, Tue},
        {1, 1, -4, Sun},     {12, 31, -4, Mon},     {1, 1, -5, Sat},     {12, 28, 1998, Mon},
        {2, 1, 1998, Sun},   {3, 1, 1996, Fri},     {12, 25, 1999, Sat}, {1, 31, 2000, Mon},
        {2, 1, 2000, Tue},   {2, 29, 2000, Tue},    {3, 1, 2000, Wed},   {2, 28, 1900, Tue},
        {2, 29, 1900, Wed},  {3, 1, 1900, Thu},     {1, 1, 1900, Sun},   {12, 31, 2099, Thu},
        {2, 28, 2100, Sun},  {3, 1, 2100, Tue},     {1, 1, 30001, Mon},  {12, 31, 30001, Mon},
        {1, 1, -30001, Wed}, {12, 31, -30001, Wed}, {2, 29, 1999, Mon},  {2, 30, 1999, Tue},
        {4, 31, 1999, Sat},  {2, 31, 2001, Sat},
    };
    for (const Case &c : cases)
        EXPECT_EQ(walked(c.m, c.d, c.y), c.weekday) << c.m << "/" << c.d << "/" << c.y;
}

}  // namespace
