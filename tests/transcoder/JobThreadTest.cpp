// SPDX-License-Identifier: GPL-2.0-or-later
// A job's life on its threads: the worker's priority, a job that runs once,
// and the termination of a job stopped before it started.

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "engine/runtime/PathUtils.h"
#include "engine/transcoder/ConvertThread.h"
#include "engine/transcoder/FFmpeg.h"
#include "tests/support/MediaFactory.h"

namespace quib {
namespace {

// A 1 s 160x120 clip, small enough to keep these runs short.
std::string SmallClip() {
  test::TClipSpec spec;
  spec.Seconds = 1;
  spec.Width = 160;
  spec.Height = 120;
  return test::Fixture(spec, "avi");
}

// A job converting the small clip, ready to start.
void Configure(TCustomFFmpeg& job, const std::string& output) {
  // An ASSERT failure here only returns from Configure, so the calling test goes on with a job
  // that is not fully set up.
  job.InitContext();
  ASSERT_TRUE(job.OpenInputFile(SmallClip())) << job.LastErrorMessage;
  job.ParseOption("vcodec", "mpeg4");
  ASSERT_GT(job.CreateOutputFile(test::TempDir() + output, false), 0) << job.LastErrorMessage;
}

struct TPriorityCase {
  // The scheduling policy and the nice offset from the process value that the worker is expected
  // to have.
  TThreadPriority Priority;
  int Policy;
  int NiceStep;
};

// Lets gtest print a case by its priority.
void PrintTo(const TPriorityCase& c, std::ostream* os) { *os << "priority " << c.Priority; }

class WorkerPriority : public testing::TestWithParam<TPriorityCase> {};

TEST_P(WorkerPriority, TheWorkerRunsAtItsPriority) {
  const TPriorityCase& c = GetParam();
  TCustomFFmpeg job;
  Configure(job, "priority.mkv");
  int policy = -1, nice = 0;
  std::once_flag measured;
  // OnProgress runs on the worker, so the measures are taken there, once. sched_getscheduler(0)
  // reads the calling thread, and getpriority with the gettid value reads that thread's own nice.
  job.OnProgress = [&](const TReportValues&) {
    std::call_once(measured, [&] {
      policy = sched_getscheduler(0);
      nice = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    });
  };
  // The job ends asynchronously; the test waits for OnTerminate and then calls EndThreads before
  // checking the results.
  TManualResetEvent ended;
  job.OnTerminate = [&](TCustomFFmpeg*) { ended.Set(); };
  ASSERT_NE(job.StartConvert(true, c.Priority), nullptr);
  ended.Wait();
  job.EndThreads();
  EXPECT_TRUE(job.Finished);
  EXPECT_EQ(policy, c.Policy);
  // tpLowest adds 10 and tpLower adds 5 to the process nice; tpIdle switches to SCHED_IDLE and
  // tpTimeCritical stays SCHED_OTHER, both with no nice change.
  EXPECT_EQ(nice, getpriority(PRIO_PROCESS, 0) + c.NiceStep);
}

INSTANTIATE_TEST_SUITE_P(Priorities, WorkerPriority,
                         testing::Values(TPriorityCase{tpIdle, SCHED_IDLE, 0}, TPriorityCase{tpLowest, SCHED_OTHER, 10},
                                         TPriorityCase{tpLower, SCHED_OTHER, 5}, TPriorityCase{tpNormal, SCHED_OTHER, 0},
                                         TPriorityCase{tpTimeCritical, SCHED_OTHER, 0}));

// StartConvert(false, ...) runs on the calling thread, returns nullptr and finishes the job. A
// second start, even asynchronous, also returns nullptr, and the termination count stays at 1.
TEST(JobThread, AJobRunsOnceAndTerminatesOnce) {
  TCustomFFmpeg job;
  Configure(job, "once.mkv");
  std::atomic<int> terminations{0};
  job.OnTerminate = [&](TCustomFFmpeg* sender) {
    EXPECT_EQ(sender, &job);
    ++terminations;
  };
  EXPECT_EQ(job.StartConvert(false, tpNormal), nullptr);
  EXPECT_TRUE(job.Terminated());
  EXPECT_FALSE(job.Working());
  EXPECT_TRUE(job.Finished);
  EXPECT_EQ(job.StartConvert(true, tpNormal), nullptr);
  job.Stop(true);
  EXPECT_EQ(terminations, 1);
}

// Stop(false) before any start, then Stop(true), terminate the job once, on a thread other than
// the test's, with neither Finished nor an exception. A later start returns nullptr and does not
// terminate it again.
TEST(JobThread, AJobStoppedBeforeItStartedTerminatesOnAThreadOfItsOwn) {
  TCustomFFmpeg job;
  Configure(job, "never-started.mkv");
  std::atomic<int> terminations{0};
  std::thread::id terminatedOn;
  job.OnTerminate = [&](TCustomFFmpeg*) {
    terminatedOn = std::this_thread::get_id();
    ++terminations;
  };
  job.Stop(false);
  job.Stop(true);
  EXPECT_EQ(terminations, 1);
  EXPECT_NE(terminatedOn, std::this_thread::get_id());
  EXPECT_FALSE(job.Finished);
  EXPECT_FALSE(job.ExceptionRaised);
  EXPECT_EQ(job.StartConvert(false, tpNormal), nullptr);
  EXPECT_EQ(terminations, 1);
}

TEST(JobThread, AJobWithoutInputOrOutputEndsWithTheReason) {
  struct TCase {
    bool Input, Output;
    const char* Reason;
  };
  // When both files are missing, the output is reported; either way the failed start leaves the
  // job with no inputs and no outputs.
  for (const TCase& c : {TCase{false, false, "At least one output file must be specified"},
                         TCase{true, false, "At least one output file must be specified"},
                         TCase{false, true, "At least one input file must be specified"}}) {
    SCOPED_TRACE(c.Reason);
    TCustomFFmpeg job;
    job.InitContext();
    if (c.Input) {
      ASSERT_TRUE(job.OpenInputFile(SmallClip()));
    }
    if (c.Output) {
      ASSERT_GT(job.CreateOutputFile(test::TempDir() + "no-input.mkv", false), 0) << job.LastErrorMessage;
    }
    std::string reason;
    job.OnTerminate = [&](TCustomFFmpeg* sender) { reason = sender->ExceptionMessage; };
    // StartConvert returns nullptr even when asked to run asynchronously; ExceptionRaised and
    // Terminated are already set on return.
    EXPECT_EQ(job.StartConvert(true, tpNormal), nullptr);
    EXPECT_TRUE(job.ExceptionRaised);
    EXPECT_TRUE(job.Terminated());
    EXPECT_EQ(reason, c.Reason);
    EXPECT_EQ(job.InputFileCount(), 0);
    EXPECT_EQ(job.OutputFileCount(), 0);
  }
}

// A folder on a tmpfs of 256 KiB, unmounted when it goes; empty when the
// process may not mount.
class TSmallDisk {
public:
  // Mounts the 256 KiB tmpfs only when running as root and mount succeeds; otherwise Folder is
  // just an ordinary directory.
  TSmallDisk() : Folder(test::TempDir() + "small-disk/") {
    mkdir(Folder.c_str(), 0700);
    if (geteuid() == 0 && mount("tmpfs", Folder.c_str(), "tmpfs", 0, "size=256k") == 0) Mounted = true;
  }
  ~TSmallDisk() {
    // MNT_DETACH lets the unmount go through even while the mount is still busy.
    if (Mounted) umount2(Folder.c_str(), MNT_DETACH);
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;

  const std::string Folder;
  bool Mounted = false;
};

// Runs a job that fails with error and checks that its output went.
void ExpectFailedRunRemovesItsOutput(const std::string& input, const std::string& options, const std::string& output,
                                     const std::string& error) {
  TCustomFFmpeg job;
  job.InitContext();
  ASSERT_TRUE(job.OpenInputFile(input)) << job.LastErrorMessage;
  // The caller's options follow vcodec=mpeg4 on a new line.
  job.ParseOptions("vcodec=mpeg4\n" + options, true);
  ASSERT_GT(job.CreateOutputFile(output, false), 0) << job.LastErrorMessage;
  // CreateOutputFile has already created the file, so its absence at the end shows the failed run
  // removed it.
  EXPECT_TRUE(FileExists(output));
  job.StartConvert(false, tpNormal);
  EXPECT_TRUE(job.ExceptionRaised);
  EXPECT_NE(job.ExceptionMessage.find(error), std::string::npos) << job.ExceptionMessage;
  EXPECT_FALSE(FileExists(output));
}

TEST(JobThread, ARunThatWroteNothingRemovesItsOutput) {
  // Starting at 30 s in a 1 s clip lets no frame through.
  ExpectFailedRunRemovesItsOutput(SmallClip(), "ss=30", test::TempDir() + "nothing.mkv", "No frame reached the output");
}

TEST(JobThread, ARunThatFillsTheDiskRemovesItsOutput) {
  TSmallDisk disk;
  if (!disk.Mounted) GTEST_SKIP() << "mounting a small tmpfs for a full disk needs root";
  test::TClipSpec large;
  large.Seconds = 4;
  large.Width = 640;
  large.Height = 480;
  // 4 s at 4000000 bit/s is about 2000000 bytes, far over the 262144 bytes of the tmpfs.
  ExpectFailedRunRemovesItsOutput(test::Fixture(large, "avi"), "b=4000000", disk.Folder + "full.mkv",
                                  "No space left on device");
}

TEST(JobThread, AStoppedRunKeepsWhatItFinished) {
  TCustomFFmpeg job;
  Configure(job, "kept.mkv");
  // Interval 0 so OnProgress fires often enough to catch frame 5; Stop(false) there ends the run
  // without an exception and without Finished, and the file already written stays.
  job.ProgressIntervalUs = 0;
  job.OnProgress = [&](const TReportValues& values) {
    if (values.FrameNumber >= 5) job.Stop(false);
  };
  job.StartConvert(false, tpNormal);
  EXPECT_FALSE(job.ExceptionRaised) << job.ExceptionMessage;
  EXPECT_FALSE(job.Finished);
  EXPECT_GT(FileSizeOf(test::TempDir() + "kept.mkv"), 0);
}

}  // namespace
}  // namespace quib
