// SPDX-License-Identifier: GPL-2.0-or-later
// Runs without the main that binds the libraries: the prober names the first
// library it needs that is missing.

#include <gtest/gtest.h>

#include "engine/probe/AVProbe.h"
#include "engine/runtime/EngineError.h"
#include "engine/runtime/FFmpegLoader.h"

namespace quib {
namespace {

// Both entry points, loading a path and attaching a context, must throw EEngineError carrying the
// same message. Neither may quietly return false, and the path is never opened.
void ExpectRefused(TAVProbe& probe, const char* message) {
  try {
    probe.LoadFile("/tmp/none.avi");
    ADD_FAILURE() << "LoadFile did not raise " << message;
  } catch (const EEngineError& error) {
    EXPECT_STREQ(error.what(), message);
  }
  try {
    probe.AttachContext(nullptr);
    ADD_FAILURE() << "AttachContext did not raise " << message;
  } catch (const EEngineError& error) {
    EXPECT_STREQ(error.what(), message);
  }
}

// Loading the libraries one at a time, in codec, format, util, scale order, moves the message to
// the next missing one. Once all four are present, LoadFile fails normally with the system's
// reason instead of throwing.
TEST(ProbeWithoutLibraries, OpeningNamesTheFirstMissingLibrary) {
  TAVProbe probe;
  ExpectRefused(probe, "LibAVCodec not loaded.");
  const struct {
    TLibraryId Load;
    const char* ThenMissing;
  } kSteps[] = {
      {liCodec, "LibAVFormat not loaded."},
      {liFormat, "LibAVUtil not loaded."},
      {liUtil, "LibSwScale not loaded."},
  };
  for (const auto& step : kSteps) {
    ASSERT_TRUE(FFLoader().LoadLibrary(step.Load)) << FFLoader().LastError();
    ExpectRefused(probe, step.ThenMissing);
  }
  ASSERT_TRUE(FFLoader().LoadLibrary(liScale));
  EXPECT_FALSE(probe.LoadFile("/tmp/quib-none/none.avi"));
  EXPECT_EQ(probe.LastErrMsg(), "/tmp/quib-none/none.avi: No such file or directory");
  // Unloads the converter set so the process is left as it was before the test.
  FFLoader().UnloadLibraries(ConverterLibraries);
}

// With nothing loaded, queries neither throw nor touch the libraries. They return empty or false
// and set the "file not loaded." message.
TEST(ProbeWithoutLibraries, QueriesOnlySayNoFileIsLoaded) {
  TAVProbe probe;
  EXPECT_EQ(probe.GetInfoText(), "");
  EXPECT_FALSE(probe.IsVideoStream(0));
  EXPECT_EQ(probe.LastErrMsg(), "file not loaded.");
}

}  // namespace
}  // namespace quib
