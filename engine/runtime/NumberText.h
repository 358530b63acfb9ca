// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Numbers written as a whole text: an optional sign, digits (and for decimals
// a point and an exponent), nothing before or after. Decimals are finite:
// "inf", "nan" and values beyond the type's range are no numbers.

#include <charconv>
#include <cmath>
#include <string_view>
#include <type_traits>

namespace quib {

template <class T>
bool ParseNumber(std::string_view text, T& value) {
  // from_chars takes no '+'; a '+' before another sign stays and fails.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
  T parsed{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

}  // namespace quib
