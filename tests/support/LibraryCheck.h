#pragma once

#include <string>

namespace quib::test {

// Raises std::runtime_error with what and the library's error text when code < 0.
int Check(int code, const std::string& what);

}  // namespace quib::test
