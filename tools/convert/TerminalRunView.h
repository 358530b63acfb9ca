#pragma once
// quib-convert's side of a run: a live progress bar per file on a terminal
// (plain lines otherwise), a line for each file that ends, and the answers to
// the converter's questions given on the command line.

#include <cstdio>
#include <string>
#include <vector>

#include "app/core/DesktopActions.h"
#include "app/core/RunControl.h"
#include "app/core/UserPrompts.h"
#include "tools/common/ProgressLine.h"

namespace quib {

class TTerminalRunView : public TRunView, public TUserPrompts, public TDesktopActions {
public:
  TTerminalRunView(std::FILE* out, bool answer);

  // TRunView
  void ShowRowProgress(int, const std::string&) override {}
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
  void SetRows(const std::vector<std::string>& sources) { Sources = sources; }

  bool HasEnded() const { return Ended; }
  int Converted() const { return ConvertedCount; }
  int Failed() const { return FailedCount; }
  int NotStarted() const { return NotStartedCount; }

private:
  void EndBar();
  const std::string& SourceOf(int row) const;
  // A report line; texts from outside (names, reasons) come escaped.
  void Line(const std::string& text);

  std::FILE* Out;
  TProgressLine Progress;
  bool Answer;
  std::vector<std::string> Sources;  // by row
  int LastTenth = -1;                // plain output: the last tenth of progress printed
  bool Ended = false;
  int ConvertedCount = 0;
  int FailedCount = 0;
  int NotStartedCount = 0;
};

}  // namespace quib
