// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Binds the media libraries and SDL at run time.
//
// One loader per process (FFLoader()). Libraries load first from LibraryPath
// (the folder "LibAV" beside the program), a library there loading its
// folder-mates it depends on before itself; a library missing from the folder
// is looked up by the system's search. Loading and unloading happen on the main
// thread before any engine work; the loader's state is owned by that thread.

#include <bitset>
#include <span>
#include <string>
#include <vector>

#include "engine/runtime/LibrarySymbols.h"

namespace quib {

enum TLibraryId {
  liCodec = 0,
  liDevice = 1,
  liFilter = 2,
  liFormat = 3,
  liUtil = 4,
  liScale = 5,
  liResample = 6,
  liSDL = 7,
};
constexpr int kLibraryCount = 8;

// A set of libraries: bit n stands for library n.
using TLibrarySet = std::bitset<kLibraryCount>;
inline const TLibrarySet ConverterLibraries{0b0111'1101};
inline const TLibrarySet PlayerLibraries{0b1111'1101};

// What the loader knows of a library: constant.
struct TLibraryItem {
  TLibraryId Id;
  const char* Name;             // file-name stem
  int Version;                  // major version of the file name; -1 = none
  std::span<const TSymbol> Symbols;
  void (*AfterBind)();          // the library's registration call, or null
};

// What the loader holds for a library: variable.
struct TLibraryStatus {
  TLibraryId Id;
  std::string FileName;         // when not empty, replaces the built name
  void* Handle = nullptr;
  std::vector<void*> Dependencies;  // folder-mates loaded before it
  bool Bound = false;
};

// The library table.
const TLibraryItem& LibraryItem(int id);

// Stores every symbol's export from an open library; throws EEngineError with
// "Load function %s@%s error: %s" or "Load variable %s@%s error: %s".
void BindSymbols(void* handle, const std::string& fileName, std::span<const TSymbol> symbols);
void UnbindSymbols(std::span<const TSymbol> symbols);

class TFFmpegLoader {
public:
  TFFmpegLoader();
  ~TFFmpegLoader();
  TFFmpegLoader(const TFFmpegLoader&) = delete;
  TFFmpegLoader& operator=(const TFFmpegLoader&) = delete;

  std::string LibraryPath;      // the folder to load from
  bool InstallLogHook = true;   // the engine log takes the utility library's callback

  const std::string& LastError() const { return LastErrorText; }
  std::string LibraryFileName(int id) const;
  TLibraryStatus& Status(int id);

  bool LoadLibrary(int id);
  bool LoadLibraries(const TLibrarySet& set);
  bool IsLoaded(int id) const;
  bool AreLoaded(const TLibrarySet& set) const;
  void UnloadLibrary(int id);
  void UnloadLibraries(const TLibrarySet& set);

private:
  void OpenLibrary(TLibraryStatus& status);
  void BindLibrary(TLibraryStatus& status);
  void AfterLoad(int id);

  TLibraryStatus Statuses[kLibraryCount];
  std::string LastErrorText;
};

// The process-wide loader.
TFFmpegLoader& FFLoader();

}  // namespace quib
