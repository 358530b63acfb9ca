// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Exceptions of the engine. Every failure carries its message; nothing in the
// engine ends the process on an error.

#include <stdexcept>
#include <string>

namespace quib {

// The base of every exception the engine raises.
class EEngineError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A broken precondition: raised with its message, handled like any other error.
class EAssertionFailed : public EEngineError {
public:
  using EEngineError::EEngineError;
};

// A media library function called while its library is not bound.
class ELibraryNotLoaded : public EEngineError {
public:
  using EEngineError::EEngineError;
};

// An index outside a list.
class EListError : public EEngineError {
public:
  using EEngineError::EEngineError;
};

inline void EngineAssert(bool condition, const std::string& message) {
  if (!condition) throw EAssertionFailed(message);
}

}  // namespace quib
