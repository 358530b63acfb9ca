// SPDX-License-Identifier: GPL-2.0-or-later
// The component's task list: adding, removing and clearing tasks, their
// outputs' limits and errors, and the refusals while a run is in progress.

#include <gtest/gtest.h>

#include "engine/component/DEVevuzUZU.h"
#include "engine/component/TaskFFmpeg.h"
#include "engine/runtime/TextFormat.h"
#include "tests/component/ComponentTestSupport.h"

namespace quib {
namespace {

using test::OutputName;
using test::SmallClip;

// Checks the defaults, then how SetProgressInterval stores a value.
TEST(TaskList, PropertiesStartAtTheirDefaultsAndTheIntervalHasAFloor) {
  DEVevuzUZU component;
  EXPECT_EQ(component.Version(), "3.3");
  EXPECT_FALSE(component.Preview());
  EXPECT_FALSE(component.PreviewBitmap());
  EXPECT_EQ(component.ProgressInterval(), 500);
  EXPECT_EQ(component.ThreadPriority(), tpNormal);
  EXPECT_TRUE(component.TriggerEventInMainThread());
  // Values below 100 are raised to 100, e.g. 50 becomes 100, while 100 and above are kept.
  for (const auto& [given, stored] : {std::pair{50, 100}, {100, 100}, {101, 101}, {2000, 2000}}) {
    component.SetProgressInterval(given);
    EXPECT_EQ(component.ProgressInterval(), stored) << given;
  }
}

TEST(TaskList, AddTaskOpensTheInputAndKeepsTheRecord) {
  DEVevuzUZU component;
  TInputOptions options;
  options.StartTime = 500000;
  const std::string clip = SmallClip(2);
  ASSERT_EQ(component.AddTask(clip, &options), 0) << component.LastErrMsg();
  // AddTask writes the input name back into the record it was given.
  EXPECT_EQ(options.FileName, clip);
  EXPECT_EQ(component.AddTask(clip), 1);
  EXPECT_EQ(component.TaskCount(), 2);

  // TaskProbe takes a task and an input index: input 1 of a one-input task gives null, while task
  // 2 out of range throws EListError.
  TAVProbe* probe = component.TaskProbe(0, 0);
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->VideoStreamCount(), 1);
  EXPECT_EQ(probe->AudioStreamCount(), 1);
  EXPECT_EQ(component.TaskProbe(0, 1), nullptr);
  EXPECT_THROW(component.TaskProbe(2, 0), EListError);
}

TEST(TaskList, ProbesDescribeInputsAndLetGoBeforeTheyClose) {
  TFFmpeg task;
  // The context is set up before the input is opened.
  task.InitContext();
  EXPECT_EQ(task.InputProbe(0), nullptr);
  ASSERT_TRUE(task.OpenInputFile(SmallClip(1)));
  TAVProbe* probe = task.InputProbe(0);
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->Context(), task.InputFiles[0]->Context.get());
  EXPECT_EQ(probe->StreamCount(), 2);
  // The probe borrows the input's context, so ClearContext empties the probe instead of leaving it
  // pointing at freed state.
  EXPECT_FALSE(probe->OwnsContext());
  task.ClearContext();
  EXPECT_EQ(probe->Context(), nullptr);
  EXPECT_EQ(probe->GetInfoText(), "");
}

TEST(TaskList, FailuresOfTaskOperationsLeaveTheirText) {
  DEVevuzUZU component;
  const std::string missing = OutputName("no-such-input.avi");
  // A missing file gives -1, with the path and the system error text in LastErrMsg.
  EXPECT_EQ(component.AddTask(missing), -1);
  EXPECT_NE(component.LastErrMsg().find(missing + ": No such file or directory"), std::string::npos)
      << component.LastErrMsg();

  TInputOptions badOption;
  badOption.ExtraOptions = "qscale=0";
  EXPECT_EQ(component.AddTask(SmallClip(2), &badOption), -1);
  EXPECT_EQ(component.LastErrMsg(), "qscale must be > 0.0 and <= 255");
  // Refused adds take no index, so the wav below becomes task 0.
  EXPECT_EQ(component.TaskCount(), 0);

  // A target without a frame rate to tell the norm by.
  ASSERT_EQ(component.AddTask(SmallClip(2, false, "wav")), 0);
  TOutputOptions vcd;
  // Target type 1 needs a frame rate to choose a norm, and the audio-only wav has none.
  vcd.TargetType = 1;
  EXPECT_FALSE(component.SetOutputFile(0, OutputName("vcd.mpg"), &vcd));
  EXPECT_EQ(component.LastErrMsg(), "frame_rate is invalid.");
  // An index out of range throws instead of returning false.
  EXPECT_THROW(component.SetOutputFile(1, OutputName("x.mkv")), EListError);
}

TEST(TaskList, ATaskTakesAtMostTwentyOutputs) {
  DEVevuzUZU component;
  ASSERT_EQ(component.AddTask(SmallClip(2)), 0);
  // MaxFiles outputs are all accepted; the next one is refused with a message naming 20.
  for (int i = 0; i < MaxFiles; ++i)
    ASSERT_TRUE(component.SetOutputFile(0, OutputName(Format("many-%d.mkv", i)))) << component.LastErrMsg();
  EXPECT_FALSE(component.SetOutputFile(0, OutputName("one-too-many.mkv")));
  EXPECT_EQ(component.LastErrMsg(), "max output files 20 reached");
}

TEST(TaskList, RemoveTaskMovesTheFollowingTasksDown) {
  DEVevuzUZU component;
  const std::string video = SmallClip(2), audio = SmallClip(2, false, "wav");
  ASSERT_EQ(component.AddTask(video), 0);
  ASSERT_EQ(component.AddTask(audio), 1);
  component.RemoveTask(0);
  EXPECT_EQ(component.TaskCount(), 1);
  // After removing task 0, the audio-only wav moved to index 0 and shows no video stream.
  EXPECT_EQ(component.TaskProbe(0, 0)->VideoStreamCount(), 0);
  EXPECT_THROW(component.RemoveTask(1), EListError);
}

TEST(TaskList, OperationsAreRefusedFromTheStartOfARunUntilTheTasksAreCleared) {
  DEVevuzUZU component;
  test::TEventRecorder events(component);
  test::AddConversion(component, SmallClip(2), "", OutputName("refusals.mkv"), "vcodec=mpeg4");
  // The inline run has already ended here, yet every operation below is refused until ClearTasks.
  component.StartTask(0);
  ASSERT_TRUE(events.FinalEventSent());

  const auto expectRefusal = [](const std::function<void()>& operation, const std::string& name) {
    try {
      operation();
      ADD_FAILURE() << name << " was not refused";
    } catch (const EEngineError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot " + name + " while working.");
    }
  };
  expectRefusal([&] { component.AddTask(SmallClip(2)); }, "AddTask");
  expectRefusal([&] { component.SetOutputFile(0, OutputName("late.mkv")); }, "SetOutputFile");
  expectRefusal([&] { component.RemoveTask(0); }, "RemoveTask");
  expectRefusal([&] { component.StartTask(1); }, "StartTask");

  // ClearTasks is accepted after the run and ends the refusals: the component is idle and the next
  // AddTask gets index 0.
  component.ClearTasks();
  EXPECT_FALSE(component.Working());
  EXPECT_EQ(component.TaskCount(), 0);
  EXPECT_EQ(component.AddTask(SmallClip(2)), 0);
}

TEST(TaskList, ClearTasksIsRefusedWhileARunIsInProgress) {
  DEVevuzUZU component;
  test::TEventRecorder events(component);
  // Real-time three-second clip on a worker, so the run is still going when ClearTasks is called.
  test::AddConversion(component, SmallClip(3), "re", OutputName("not-cleared.mkv"), "");
  component.StartTask(1);
  try {
    component.ClearTasks();
    ADD_FAILURE() << "ClearTasks was not refused";
  } catch (const EEngineError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot ClearTasks while working.");
  }
  // Once the waiting Stop and the final event are through, ClearTasks is accepted.
  component.Stop(true);
  ASSERT_TRUE(events.WaitForFinalEvent());
  component.ClearTasks();
}

}  // namespace
}  // namespace quib
