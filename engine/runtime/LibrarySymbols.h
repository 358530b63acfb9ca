// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How a library's exported names become typed function pointers.
//
// Each library has one list of names (an X-macro in its *Api.h header). For
// every name the list declares `ff::name`, a pointer of the header's own type
// (`decltype(&::name)`), so every call is type-checked. Until the library is
// bound the pointer leads to a stub that throws ELibraryNotLoaded, so an
// engine operation called too early fails with a message instead of calling
// a null pointer. Nothing links the media libraries: a direct call to `::name`
// fails at link time.
//
// The pointers are written only by the loader on the main thread, before any
// engine work starts, and read without locks afterwards.

#include <algorithm>
#include <cstddef>

#include "engine/runtime/EngineError.h"

namespace quib {

// One exported name of a library and how to store or clear it.
struct TSymbol {
  const char* Name;
  bool IsVariable;
  void (*Bind)(void* address);
  void (*Unbind)();
};

// A name usable as a template argument, so each stub knows what it stands for.
template <std::size_t N>
struct TSymbolName {
  char Text[N];
  constexpr TSymbolName(const char (&text)[N]) { std::copy_n(text, N, Text); }
};

[[noreturn]] void ThrowUnboundSymbol(const char* name);

template <TSymbolName Name, class F>
struct TUnboundStub;

template <TSymbolName Name, class R, class... A>
struct TUnboundStub<Name, R (*)(A...)> {
  static R Call(A...) { ThrowUnboundSymbol(Name.Text); }
};

template <TSymbolName Name, class R, class... A>
struct TUnboundStub<Name, R (*)(A..., ...)> {
  static R Call(A..., ...) { ThrowUnboundSymbol(Name.Text); }
};

}  // namespace quib

// The library headers mark functions with attributes (malloc, format, ...)
// that do not belong to the function's type; naming the type drops them.
#define QUIB_IGNORE_ATTRIBUTES_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wignored-attributes\"")
#define QUIB_IGNORE_ATTRIBUTES_END _Pragma("GCC diagnostic pop")

#define QUIB_UNBOUND_STUB(name) ::quib::TUnboundStub<#name, decltype(&::name)>::Call

#define QUIB_DECLARE_SYMBOL(name)  \
  QUIB_IGNORE_ATTRIBUTES_BEGIN     \
  inline decltype(&::name) name = QUIB_UNBOUND_STUB(name); \
  QUIB_IGNORE_ATTRIBUTES_END

// An entry of a symbol table; the table goes between QUIB_IGNORE_ATTRIBUTES_BEGIN and _END.
#define QUIB_SYMBOL_ENTRY(name)                                                                \
  ::quib::TSymbol{#name, false,                                                                \
                  [](void* address) { ::ff::name = reinterpret_cast<decltype(::ff::name)>(address); }, \
                  [] { ::ff::name = QUIB_UNBOUND_STUB(name); }},
