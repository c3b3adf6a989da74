// kalvont's state, shared by its main loop (date_day.cpp) and its weekday walk
// (walk.cpp), and driven directly by the tests.
#pragma once

#include <cstdint>

// The user date, validated before the walk: 1..12, 1..31, YEAR_MIN..YEAR_MAX.
extern std::int16_t Uyear, Umonth, Uday;

constexpr long YEAR_MIN = -30001;  // shown as 30001 BC
constexpr long YEAR_MAX = 30001;

// The walk state. Before every walk: year 1, month 1, day 7 (WALK_YEAR ...).
extern std::int16_t i;
extern std::int16_t year, month, day;

// 1 January of year 1 is a Sunday: weekday 7, where 1 is Monday.
constexpr std::int16_t WALK_YEAR = 1, WALK_MONTH = 1, WALK_DAY = 7;

// Leaves in `day` the weekday (1 = Monday .. 7 = Sunday) of the user date,
// provided the walk state holds its start values.
void walk();
