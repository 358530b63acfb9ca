// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// quib-convert's side of a run: a live progress line for every file being
// converted on a terminal (plain lines otherwise) with its speed and the time
// left, a line for each file that ends, and the answers to the converter's
// questions given on the command line.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/core/DesktopActions.h"
#include "app/core/RunControl.h"
#include "app/core/UserPrompts.h"
#include "tools/common/ProgressBlock.h"
#include "tools/convert/RunClock.h"

namespace quib {

class TTerminalRunView : public TRunView, public TUserPrompts, public TDesktopActions {
public:
  TTerminalRunView(std::FILE* out, bool answer);

  // TRunView
  void ShowRowProgress(int, const std::string&) override {}
  void ShowConverted(int row, std::int64_t converted, std::int64_t length) override;
  void ShowProgress(int row, int percent, const std::string& elapsed, const std::string& length,
                    const std::string& size, const std::string& counter, const std::string& caption) override;
  void ShowPreview(const TBitmap24&) override {}
  void RowSkipped(int row, const std::string& reason) override;
  void TaskEnded(int row, const std::string& destination, bool finished, const std::string& error) override;
  void TaskNotStarted(int row, const std::string& destination) override;
  void RunEnded() override { Ended = true; }
  bool OpenFolderAfterRun() const override { return false; }
  bool ShutDownAfterRun() const override { return false; }

  // TUserPrompts
  void ShowMessage(const std::string& caption, const std::string& text, TMessageIcon icon) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;

  // TDesktopActions: a command line opens nothing and never shuts down.
  void OpenFolder(const std::string&) override {}
  void ShutDown() override {}

  // A file that failed before the run (cannot be opened), by name.
  void FileFailed(const std::string& file, const std::string& reason);
  // A file left out without a fault of its own (given twice).
  void FileSkipped(const std::string& file, const std::string& reason);
  // The rows of the run: their sources and media lengths (µs, 0 when not known).
  void SetRows(const std::vector<std::string>& sources, const std::vector<std::int64_t>& lengths);

  bool HasEnded() const { return Ended; }
  int Converted() const { return ConvertedCount; }
  int Failed() const { return FailedCount; }
  int NotStarted() const { return NotStartedCount; }
  // Wall-clock time since the rows were set, as "0:01:05".
  std::string TotalTime() const;

private:
  const std::string& SourceOf(int row) const;
  // A report line; texts from outside (names, reasons) come escaped.
  void Line(const std::string& text);
  std::string TimesText(int row) const;

  std::FILE* Out;
  TProgressBlock Progress;
  bool Answer;
  std::vector<std::string> Sources;  // by row
  TRunClock Clock;
  std::map<int, int> LastTenths;     // plain output, by row: the last tenth of progress printed
  bool Ended = false;
  int ConvertedCount = 0;
  int FailedCount = 0;
  int NotStartedCount = 0;
};

}  // namespace quib
