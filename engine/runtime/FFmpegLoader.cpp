// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/runtime/FFmpegLoader.h"

#include <dlfcn.h>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvDeviceApi.h"
#include "engine/runtime/AvFilterApi.h"
#include "engine/runtime/AvFormatApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/FFmpegLogger.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/SdlApi.h"
#include "engine/runtime/SharedLibraryDeps.h"
#include "engine/runtime/SwResampleApi.h"
#include "engine/runtime/SwScaleApi.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// Each table expands its library's X-macro name list with QUIB_SYMBOL_ENTRY, so it holds the same
// names that are declared in namespace ff for that library.
QUIB_IGNORE_ATTRIBUTES_BEGIN
const TSymbol kCodecSymbols[] = {QUIB_AVCODEC_SYMBOLS(QUIB_SYMBOL_ENTRY)};
const TSymbol kDeviceSymbols[] = {QUIB_AVDEVICE_SYMBOLS(QUIB_SYMBOL_ENTRY)};
const TSymbol kFilterSymbols[] = {QUIB_AVFILTER_SYMBOLS(QUIB_SYMBOL_ENTRY)};
const TSymbol kFormatSymbols[] = {QUIB_AVFORMAT_SYMBOLS(QUIB_SYMBOL_ENTRY)};
const TSymbol kUtilSymbols[] = {QUIB_AVUTIL_SYMBOLS(QUIB_SYMBOL_ENTRY)};
const TSymbol kScaleSymbols[] = {QUIB_SWSCALE_SYMBOLS(QUIB_SYMBOL_ENTRY)};
const TSymbol kResampleSymbols[] = {QUIB_SWRESAMPLE_SYMBOLS(QUIB_SYMBOL_ENTRY)};
const TSymbol kSdlSymbols[] = {QUIB_SDL_SYMBOLS(QUIB_SYMBOL_ENTRY)};
QUIB_IGNORE_ATTRIBUTES_END

void RegisterDevices() { ff::avdevice_register_all(); }

// Indexed by TLibraryId: each row's Id equals its position, which LibraryItem and Statuses rely
// on. The versions come from the headers compiled against, so the built file name asks for the
// same major version; SDL's 0 gives libSDL2-2.0.so.0. Only the device library has an AfterBind,
// which registers its devices once all its symbols are bound.
const TLibraryItem kLibraries[kLibraryCount] = {
    {liCodec, "avcodec", LIBAVCODEC_VERSION_MAJOR, kCodecSymbols, nullptr},
    {liDevice, "avdevice", LIBAVDEVICE_VERSION_MAJOR, kDeviceSymbols, RegisterDevices},
    {liFilter, "avfilter", LIBAVFILTER_VERSION_MAJOR, kFilterSymbols, nullptr},
    {liFormat, "avformat", LIBAVFORMAT_VERSION_MAJOR, kFormatSymbols, nullptr},
    {liUtil, "avutil", LIBAVUTIL_VERSION_MAJOR, kUtilSymbols, nullptr},
    {liScale, "swscale", LIBSWSCALE_VERSION_MAJOR, kScaleSymbols, nullptr},
    {liResample, "swresample", LIBSWRESAMPLE_VERSION_MAJOR, kResampleSymbols, nullptr},
    {liSDL, "SDL2-2.0", 0, kSdlSymbols, nullptr},
};

// Unloading releases a library's handle and unbinds it but leaves its code in
// place: the libraries keep threads, callbacks and exit handlers that must
// not outlive their code.
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;

// Every public entry point that takes an id checks it first and raises EAssertionFailed for any id
// outside 0 to kLibraryCount-1.
void CheckId(int id) {
  EngineAssert(id >= 0 && id < kLibraryCount, Format("Invalid library number %d", id));
}

// dlerror returns the last error text and clears it; it returns null when no error is pending.
std::string LastDlError() {
  const char* text = dlerror();
  return text ? text : "unknown error";
}

}  // namespace

[[noreturn]] void ThrowUnboundSymbol(const char* name) {
  throw ELibraryNotLoaded(Format("%s is not available: the media libraries are not loaded", name));
}

const TLibraryItem& LibraryItem(int id) {
  CheckId(id);
  return kLibraries[id];
}

void BindSymbols(void* handle, const std::string& fileName, std::span<const TSymbol> symbols) {
  for (const TSymbol& symbol : symbols) {
    // Clears any earlier error so that a failure below reports the text of this lookup.
    dlerror();
    void* address = dlsym(handle, symbol.Name);
    // A null address counts as failure. The first missing symbol stops the loop and leaves the
    // earlier symbols bound, for the caller to undo.
    if (!address) {
      const char* form = symbol.IsVariable ? "Load variable %s@%s error: %s" : "Load function %s@%s error: %s";
      throw EEngineError(Format(form, symbol.Name, fileName.c_str(), LastDlError().c_str()));
    }
    symbol.Bind(address);
  }
}

void UnbindSymbols(std::span<const TSymbol> symbols) {
  for (const TSymbol& symbol : symbols) symbol.Unbind();
}

TFFmpegLoader::TFFmpegLoader() {
  // Gives each status its id once; all other fields start empty, unopened and unbound.
  for (int id = 0; id < kLibraryCount; ++id) Statuses[id].Id = static_cast<TLibraryId>(id);
}

TFFmpegLoader::~TFFmpegLoader() = default;

std::string TFFmpegLoader::LibraryFileName(int id) const {
  CheckId(id);
  // A FileName that is set takes precedence and may include a folder. Otherwise the name is built,
  // e.g. stem avcodec with major N gives libavcodec.so.N.
  if (!Statuses[id].FileName.empty()) return Statuses[id].FileName;
  const TLibraryItem& item = kLibraries[id];
  std::string name = std::string("lib") + item.Name + ".so";
  // Version -1 leaves the plain lib<name>.so.
  if (item.Version >= 0) name += "." + std::to_string(item.Version);
  return name;
}

TLibraryStatus& TFFmpegLoader::Status(int id) {
  CheckId(id);
  return Statuses[id];
}

bool TFFmpegLoader::LoadLibrary(int id) {
  CheckId(id);
  TLibraryStatus& status = Statuses[id];
  // Reuses an open handle, so a library that is already loaded and bound goes straight on to
  // AfterLoad again.
  if (!status.Handle) {
    OpenLibrary(status);
    if (!status.Handle) {
      UnloadLibrary(id);  // the folder-mates opened for it
      return false;
    }
  }
  if (!status.Bound) BindLibrary(status);
  if (!status.Bound) {
    // Also closes the handle and its folder-mates, so the next attempt opens everything afresh.
    UnloadLibrary(id);
    return false;
  }
  // Runs on every successful call, not just the first, so the log hook is installed again each
  // time the utility library is requested.
  AfterLoad(id);
  return true;
}

void TFFmpegLoader::OpenLibrary(TLibraryStatus& status) {
  const std::string name = LibraryFileName(status.Id);
  std::string dir = ExtractFilePath(name);
  // A name without a folder of its own is looked for in LibraryPath.
  if (dir.empty() && !LibraryPath.empty()) dir = IncludeTrailingPathDelimiter(LibraryPath);
  const std::string file = ExtractFileName(name);

  // Only a file that exists in the folder is opened there, with its folder-mates first. Otherwise
  // the bare file name is passed to dlopen's system search.
  if (!dir.empty() && IsRegularFile(dir + file)) {
    status.Handle = OpenWithFolderMates(dir, file, kOpenFlags, status.Dependencies);
  } else {
    status.Handle = dlopen(file.c_str(), kOpenFlags);
  }
  // A failure here only records LastErrorText; LoadLibrary sees the null handle and cleans up.
  if (!status.Handle)
    LastErrorText = Format("Load library %s error: %s", (dir + file).c_str(), LastDlError().c_str());
}

void TFFmpegLoader::BindLibrary(TLibraryStatus& status) {
  const TLibraryItem& item = kLibraries[status.Id];
  try {
    BindSymbols(status.Handle, LibraryFileName(status.Id), item.Symbols);
    // The registration call runs only after every symbol is bound, and an exception it throws also
    // undoes the whole binding.
    if (item.AfterBind) item.AfterBind();
    status.Bound = true;
  } catch (const std::exception& e) {
    // Unbinds every symbol of the library, including those bound before the failure, so none is
    // left half bound.
    UnbindSymbols(item.Symbols);
    LastErrorText = e.what();
  }
}

void TFFmpegLoader::AfterLoad(int id) {
  // The log hook needs the utility library's functions, so it is installed right after that
  // library loads.
  if (id == liUtil && InstallLogHook) GetLogger().InstallLibraryHook();
}

bool TFFmpegLoader::LoadLibraries(const TLibrarySet& set) {
  EngineAssert(set.any(), "The library set must not be empty");
  for (int id = 0; id < kLibraryCount; ++id) {
    // Loads in id order. Any failure unloads the whole set, including libraries that were already
    // loaded before this call.
    if (set[id] && !LoadLibrary(id)) {
      UnloadLibraries(set);
      return false;
    }
  }
  return true;
}

bool TFFmpegLoader::IsLoaded(int id) const {
  CheckId(id);
  // A library counts as loaded only when it is both opened and bound.
  return Statuses[id].Handle && Statuses[id].Bound;
}

bool TFFmpegLoader::AreLoaded(const TLibrarySet& set) const {
  EngineAssert(set.any(), "The library set must not be empty");
  for (int id = 0; id < kLibraryCount; ++id)
    if (set[id] && !IsLoaded(id)) return false;
  return true;
}

void TFFmpegLoader::UnloadLibrary(int id) {
  CheckId(id);
  TLibraryStatus& status = Statuses[id];
  // Unbinds before closing, so no bound address outlives its handle.
  if (status.Bound) {
    UnbindSymbols(kLibraries[id].Symbols);
    status.Bound = false;
  }
  if (status.Handle) {
    dlclose(status.Handle);
    status.Handle = nullptr;
  }
  // Closes the dependencies in reverse of their list order, after the library that needs them has
  // been closed.
  for (auto it = status.Dependencies.rbegin(); it != status.Dependencies.rend(); ++it) dlclose(*it);
  status.Dependencies.clear();
}

void TFFmpegLoader::UnloadLibraries(const TLibrarySet& set) {
  EngineAssert(set.any(), "The library set must not be empty");
  // Unloads from the highest id down, the reverse of the loading order.
  for (int id = kLibraryCount - 1; id >= 0; --id)
    if (set[id]) UnloadLibrary(id);
}

TFFmpegLoader& FFLoader() {
  // Constructed on the first call and kept for the life of the process.
  static TFFmpegLoader loader;
  return loader;
}

}  // namespace quib
