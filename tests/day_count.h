// An oracle for the weekday walk, by another method: a closed-form count of
// days from 1 January 1 in a calendar whose leap years are the multiples of 4.
#pragma once

namespace day_count {

inline long floor_div(long a, long b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Days from 1 January 1 to the date (negative before it); a day beyond its
// month's end runs on into the next month.
inline long since_1_1_1(long m, long d, long y)
{
    // Leap years in [1, y) for y >= 1, or minus those in [y, 1) for y < 1:
    // both come to floor((y - 1) / 4).
    long leaps_before = floor_div(y - 1, 4);
    static const long before_month[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    bool leap = floor_div(y, 4) * 4 == y;
    return 365 * (y - 1) + leaps_before + before_month[m - 1] + (leap && m > 2) + d - 1;
}

// 1 = Monday .. 7 = Sunday, with day 0 (1 January 1) a Sunday.
inline int weekday(long m, long d, long y)
{
    long r = (since_1_1_1(m, d, y) + 6) % 7;
    return static_cast<int>((r + 7) % 7 + 1);
}

}  // namespace day_count
