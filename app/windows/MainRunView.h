// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What a conversion run shows in the main window: the rows' "Progress"
// cells, the progress window's figures and live picture, and at the end a
// desktop notice. Main thread only.

#include <QImage>

#include <functional>

#include "app/core/RunControl.h"
#include "app/windows/TaskListModel.h"
#include "app/windows/WinProgress.h"

namespace quib {

class TMainRunView : public TRunView {
public:
  // progress: the progress window of the run; runEnded: after the last event.
  TMainRunView(TTaskListModel& rows, QImage& livePicture, std::function<TfrmProgress*()> progress,
               std::function<void(int converted, int notFinished)> runEnded);

  // A new run starts: the counts begin again.
  void Begin();

  void ShowRowProgress(int row, const std::string& text) override;
  void ShowProgress(int row, int percent, const std::string& elapsed, const std::string& length,
                    const std::string& size, const std::string& counter, const std::string& caption) override;
  void ShowPreview(const TBitmap24& bitmap) override;
  void RowSkipped(int row, const std::string& reason) override;
  void TaskEnded(int row, const std::string& destination, bool finished, const std::string& error) override;
  void RunEnded() override;
  bool OpenFolderAfterRun() const override;
  bool ShutDownAfterRun() const override;

private:
  TTaskListModel& Rows;
  QImage& LivePicture;
  std::function<TfrmProgress*()> Progress;
  std::function<void(int, int)> Ended;
  int Converted = 0;
  int NotFinished = 0;
};

}  // namespace quib
