// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/Conversions.h"

#include <cmath>
#include <ctime>

#include "engine/runtime/AvUtilApi.h"

namespace quib {
namespace {

constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 in days since 1899-12-30
constexpr double kSecondsPerDay = 86400.0;

// Local time minus UTC, in seconds, at the given moment.
long UtcOffsetAt(std::time_t moment) {
  std::tm local;
  localtime_r(&moment, &local);
  // tm_gmtoff is the number of seconds east of UTC at that moment, so daylight saving is applied
  // for each date separately.
  return local.tm_gmtoff;
}

}  // namespace

TRational DoubleToRational(double value, int max) {
  if (std::isnan(value)) return {0, 1};
  if (std::fabs(value) >= max) return {value < 0 ? -max : max, 1};  // also keeps the shift below defined
  // The exponent is log2 of the magnitude, rounded and never below 0, so den = 2^(61-exponent)
  // keeps value*den near 2^61 and inside int64. For example, 3.0 gives exponent 2 and den 2^59.
  const int exponent = std::max(0, static_cast<int>(std::lround(std::log2(std::fabs(value) + 1e-20))));
  const std::int64_t den = std::int64_t{1} << (61 - exponent);
  TRational result{0, 1};
  // av_reduce brings num/den to lowest terms and approximates it so that neither part exceeds max.
  ff::av_reduce(&result.Num, &result.Den, static_cast<std::int64_t>(value * den + 0.5), den, max);
  return result;
}

double RationalToDouble(TRational value) { return static_cast<double>(value.Num) / value.Den; }

double UnixToDateTime(std::int64_t unixSeconds) {
  const long offset = UtcOffsetAt(static_cast<std::time_t>(unixSeconds));
  return (unixSeconds + offset) / kSecondsPerDay + kUnixEpochDays;
}

std::int64_t DateTimeToUnix(double dateTime) {
  // Whole local seconds since 1970, rounded to the nearest second.
  const auto localSeconds = static_cast<std::int64_t>(std::llround((dateTime - kUnixEpochDays) * kSecondsPerDay));
  return localSeconds - UtcOffsetAt(static_cast<std::time_t>(localSeconds));
}

}  // namespace quib
