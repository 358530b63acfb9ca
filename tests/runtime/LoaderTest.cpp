// SPDX-License-Identifier: GPL-2.0-or-later
#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/runtime/AvCodecApi.h"
#include "engine/runtime/AvUtilApi.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/SwScaleApi.h"
#include "tests/support/MediaFactory.h"

namespace quib {
namespace {

namespace fs = std::filesystem;

// Each case runs in a process of its own, so it starts with nothing loaded.
class LoaderTest : public testing::Test {
protected:
  // Resets the shared loader: it unloads the player set and clears per-library file names and the
  // folder, so overrides set by a case do not stay behind.
  void TearDown() override {
    FFLoader().UnloadLibraries(PlayerLibraries);
    for (int id = 0; id < kLibraryCount; ++id) FFLoader().Status(id).FileName.clear();
    FFLoader().LibraryPath.clear();
  }

  // Asks the dynamic linker which file the handle really came from. It returns an empty string if
  // no link map is given back.
  static std::string LoadedPath(int id) {
    link_map* map = nullptr;
    dlinfo(FFLoader().Status(id).Handle, RTLD_DI_LINKMAP, &map);
    return map ? map->l_name : "";
  }

  // Copies every library of the converter set from the system library directory into a temp
  // folder, and returns that folder with its trailing slash.
  static std::string FolderWithConverterLibraries() {
    const std::string folder = test::TempDir() + "LibAV/";
    fs::create_directories(folder);
    for (int id = 0; id < kLibraryCount; ++id)
      if (ConverterLibraries[id])
        fs::copy_file(std::string(QUIB_SYSTEM_LIBDIR) + "/" + FFLoader().LibraryFileName(id),
                      folder + FFLoader().LibraryFileName(id), fs::copy_options::overwrite_existing);
    return folder;
  }

  // /proc/self/maps lists every file mapped into this process, so a match means that file was
  // loaded.
  static bool ProcessMaps(const std::string& text) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

// A file name is the library's stem plus its major version. A FileName set in Status replaces it
// outright, even with a full path.
TEST_F(LoaderTest, BuildsFileNamesFromStemAndMajorVersion) {
  EXPECT_EQ(FFLoader().LibraryFileName(liCodec), "libavcodec.so.59");
  EXPECT_EQ(FFLoader().LibraryFileName(liFilter), "libavfilter.so.8");
  EXPECT_EQ(FFLoader().LibraryFileName(liUtil), "libavutil.so.57");
  EXPECT_EQ(FFLoader().LibraryFileName(liResample), "libswresample.so.4");
  EXPECT_EQ(FFLoader().LibraryFileName(liSDL), "libSDL2-2.0.so.0");
  FFLoader().Status(liScale).FileName = "/opt/x/libmyscale.so";
  EXPECT_EQ(FFLoader().LibraryFileName(liScale), "/opt/x/libmyscale.so");
}

TEST_F(LoaderTest, FolderOfLibrariesLoadsWithItsOwnDependencies) {
  const std::string folder = FolderWithConverterLibraries();
  // The folder is given without its trailing slash; the loader must still join folder and file
  // name correctly.
  FFLoader().LibraryPath = folder.substr(0, folder.size() - 1);  // without the trailing delimiter
  ASSERT_TRUE(FFLoader().LoadLibraries(ConverterLibraries)) << FFLoader().LastError();
  for (int id = 0; id < kLibraryCount; ++id) {
    if (!ConverterLibraries[id]) continue;
    EXPECT_EQ(LoadedPath(id), folder + FFLoader().LibraryFileName(id));
  }
  // Dependencies of the folder's libraries were met by the folder, not the system.
  EXPECT_FALSE(ProcessMaps(std::string(QUIB_SYSTEM_LIBDIR) + "/libavutil.so"));
  EXPECT_FALSE(ProcessMaps(std::string(QUIB_SYSTEM_LIBDIR) + "/libswresample.so"));
  // A nonzero version shows that functions bound from the folder's copies can be called.
  EXPECT_GT(ff::avcodec_version(), 0u);
}

TEST_F(LoaderTest, LibraryMissingFromFolderFallsBackToSystemSearch) {
  FFLoader().LibraryPath = test::TempDir() + "empty";
  ASSERT_TRUE(FFLoader().LoadLibraries(ConverterLibraries)) << FFLoader().LastError();
  // The folder is empty, so the codec library must come from the system directory; fs::equivalent
  // tolerates symlinks in either path.
  EXPECT_TRUE(fs::equivalent(fs::path(LoadedPath(liCodec)).parent_path(), QUIB_SYSTEM_LIBDIR)) << LoadedPath(liCodec);
}

TEST_F(LoaderTest, LibraryNotFoundFailsTheSetAndUnloadsWhatItLoaded) {
  FFLoader().LibraryPath = test::TempDir() + "empty";
  FFLoader().Status(liScale).FileName = "libswscale-missing.so.6";
  EXPECT_FALSE(FFLoader().LoadLibraries(ConverterLibraries));
  // The message shows the loader tried the folder path first. After the failure no library of the
  // set stays loaded, and bound calls throw again.
  EXPECT_EQ(FFLoader().LastError().rfind("Load library " + test::TempDir() +
                                             "empty/libswscale-missing.so.6 error: libswscale-missing.so.6: "
                                             "cannot open shared object file",
                                         0),
            0u)
      << FFLoader().LastError();
  for (int id = 0; id < kLibraryCount; ++id) EXPECT_FALSE(FFLoader().IsLoaded(id)) << id;
  EXPECT_THROW(ff::avcodec_version(), ELibraryNotLoaded);
}

TEST_F(LoaderTest, LibraryLackingABoundNameFailsWithLoadFunction) {
  // The named file exports only a few scaling names and lacks sws_getCachedContext, so binding
  // stops with the function and file in the message.
  FFLoader().Status(liScale).FileName = QUIB_FAKE_SCALE;
  EXPECT_FALSE(FFLoader().LoadLibraries(ConverterLibraries));
  EXPECT_EQ(FFLoader().LastError(), std::string("Load function sws_getCachedContext@") + QUIB_FAKE_SCALE +
                                        " error: " + QUIB_FAKE_SCALE + ": undefined symbol: sws_getCachedContext");
  EXPECT_FALSE(FFLoader().IsLoaded(liScale));
  // The codec library, loaded earlier in the same set, is unloaded too. Its wrapped calls then
  // throw, even for sws_freeContext, which the file does export.
  EXPECT_FALSE(FFLoader().IsLoaded(liCodec));
  EXPECT_THROW(ff::sws_freeContext(nullptr), ELibraryNotLoaded);
}

// Receives the variable's address from the bind callback below.
int* BoundVariable = nullptr;

TEST_F(LoaderTest, VariablesBindToTheirAddressOrFailWithLoadVariable) {
  void* handle = dlopen(QUIB_FAKE_SCALE, RTLD_NOW);
  ASSERT_NE(handle, nullptr);
  // The bind callback receives the symbol's address, so reading through it gives the variable's
  // value, 42. "fake" is the label the error message shows after the "@".
  const TSymbol present[] = {{"quib_fake_variable", true, [](void* a) { BoundVariable = static_cast<int*>(a); },
                              [] { BoundVariable = nullptr; }}};
  BindSymbols(handle, "fake", present);
  ASSERT_NE(BoundVariable, nullptr);
  EXPECT_EQ(*BoundVariable, 42);

  // A missing variable throws EEngineError whose message starts "Load variable", not "Load
  // function".
  const TSymbol missing[] = {{"quib_missing_variable", true, [](void*) {}, [] {}}};
  try {
    BindSymbols(handle, "fake", missing);
    FAIL() << "no error";
  } catch (const EEngineError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Load variable quib_missing_variable@fake error: ", 0), 0u) << e.what();
  }
  dlclose(handle);
}

TEST_F(LoaderTest, LoadingASetTwiceChangesNothing) {
  ASSERT_TRUE(FFLoader().LoadLibraries(ConverterLibraries)) << FFLoader().LastError();
  // A second load of a loaded set keeps the same handle rather than reopening the library.
  void* codec = FFLoader().Status(liCodec).Handle;
  EXPECT_TRUE(FFLoader().LoadLibraries(ConverterLibraries));
  EXPECT_EQ(FFLoader().Status(liCodec).Handle, codec);
  EXPECT_TRUE(FFLoader().AreLoaded(ConverterLibraries));
  // The player set needs at least one library outside the converter set, so it does not count as
  // loaded.
  EXPECT_FALSE(FFLoader().AreLoaded(PlayerLibraries));
  EXPECT_FALSE(FFLoader().IsLoaded(liDevice));
}

// Load, check and unload each reject an empty set with EAssertionFailed.
TEST_F(LoaderTest, EmptySetIsAnAssertionFailure) {
  EXPECT_THROW(FFLoader().LoadLibraries(TLibrarySet{}), EAssertionFailed);
  EXPECT_THROW(FFLoader().AreLoaded(TLibrarySet{}), EAssertionFailed);
  EXPECT_THROW(FFLoader().UnloadLibraries(TLibrarySet{}), EAssertionFailed);
}

// Before binding, every wrapper, the variadic av_log included, throws ELibraryNotLoaded naming the
// function instead of calling through a null pointer.
TEST_F(LoaderTest, CallsBeforeBindingFailWithAMessage) {
  try {
    ff::av_malloc(16);
    FAIL() << "no error";
  } catch (const ELibraryNotLoaded& e) {
    EXPECT_STREQ(e.what(), "av_malloc is not available: the media libraries are not loaded");
  }
  EXPECT_THROW(ff::av_log(nullptr, AV_LOG_INFO, "%s", "x"), ELibraryNotLoaded);
}

}  // namespace
}  // namespace quib
