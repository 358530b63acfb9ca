// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/transcoder/FrameHookList.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <new>

#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/SharedLibraryDeps.h"

namespace quib {
namespace {

// Plug-ins stay loaded: contexts of finished jobs may still point into them
// until their Release, and loading again would cost every task.
constexpr int kOpenFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;

class TModuleCache {
public:
  // The module of path, loaded on first use; null with the reason logged.
  void* Module(const std::string& path) {
    std::lock_guard guard(Lock);
    if (const auto it = Modules.find(path); it != Modules.end()) return it->second;
    void* module = Open(path);
    if (!module) {
      const char* reason = dlerror();
      ff::av_log(nullptr, AV_LOG_ERROR, "%s\n", reason ? reason : ("Cannot load " + path).c_str());
      return nullptr;
    }
    Modules.emplace(path, module);
    return module;
  }

private:
  // A plug-in in a folder finds the libraries it needs beside it.
  static void* Open(const std::string& path) {
    const std::string dir = ExtractFilePath(path);
    if (dir.empty() || !IsRegularFile(path)) return dlopen(path.c_str(), kOpenFlags);
    std::vector<void*> folderMates;  // kept loaded with the plug-in
    return OpenWithFolderMates(dir, ExtractFileName(path), kOpenFlags, folderMates);
  }

  std::mutex Lock;
  std::map<std::string, void*> Modules;  // guarded by Lock
};

TModuleCache& ModuleCache() {
  static TModuleCache* cache = new TModuleCache();  // plug-in code may run until the very end
  return *cache;
}

template <class F>
F Entry(void* module, const char* name) {
  return reinterpret_cast<F>(dlsym(module, name));
}

}  // namespace

std::vector<std::string> SplitHookArguments(const std::string& value) {
  const char separator = value.find('|') != std::string::npos ? '|' : ' ';
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start <= value.size() && static_cast<int>(arguments.size()) < kMaxHookArguments) {
    std::size_t end = value.find(separator, start);
    if (end == std::string::npos) end = value.size();
    if (end > start) arguments.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

int FrameHookAdd(TFrameHookList& list, const std::vector<std::string>& arguments) {
  if (arguments.empty()) return -2;
  const char* path = arguments[0].c_str();
  void* module = ModuleCache().Module(arguments[0]);
  if (!module) return -1;
  try {
    TFrameHook hook;
    hook.Configure = Entry<QuibHookConfigure>(module, "Configure");
    hook.Process = Entry<QuibHookProcess>(module, "Process");
    hook.Release = Entry<QuibHookRelease>(module, "Release");
    if (!hook.Process) {
      ff::av_log(nullptr, AV_LOG_ERROR, "Failed to find Process entrypoint in %s\n", path);
      return -2;
    }
    if (!hook.Configure && arguments.size() > 1) {
      ff::av_log(nullptr, AV_LOG_ERROR, "Failed to find Configure entrypoint in %s\n", path);
      return -2;
    }
    hook.Arguments = arguments;
    for (std::string& argument : hook.Arguments) hook.Argv.push_back(argument.data());
    hook.Argv.push_back(nullptr);
    list.reserve(list.size() + 1);  // nothing can fail once the context exists
    if (hook.Configure &&
        hook.Configure(&hook.Context, static_cast<int>(hook.Arguments.size()), hook.Argv.data()) != 0) {
      ff::av_log(nullptr, AV_LOG_ERROR, "Failed to Configure %s\n", path);
      return -22;
    }
    list.push_back(std::move(hook));
  } catch (const std::bad_alloc&) {
    return -12;
  }
  return 0;
}

void FrameHookProcess(TFrameHookList& list, QuibHookPicture& picture, int pixelFormat, int width, int height,
                      std::int64_t pts) {
  for (TFrameHook& hook : list) hook.Process(hook.Context, &picture, pixelFormat, width, height, pts);
}

void FrameHookRelease(TFrameHookList& list) {
  for (TFrameHook& hook : list)
    if (hook.Release) hook.Release(hook.Context);
  list.clear();
}

}  // namespace quib
