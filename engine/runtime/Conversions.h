// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Number and date conversions shared by the engine.

#include <cstdint>

namespace quib {

struct TRational {
  int Num;
  int Den;
};

// The closest fraction with numerator and denominator at most max.
TRational DoubleToRational(double value, int max);
double RationalToDouble(TRational value);

// Seconds since 1970 (UTC) to a local date-time in days since 1899-12-30, and back.
double UnixToDateTime(std::int64_t unixSeconds);
std::int64_t DateTimeToUnix(double dateTime);

}  // namespace quib
