// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/convert/TerminalRunView.h"

#include <chrono>

#include "app/core/TimeLabel.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/TextFormat.h"
#include "tools/common/ProgressLine.h"
#include "tools/common/TerminalText.h"

namespace quib {
namespace {

// The steady clock's epoch is arbitrary, but only differences of these values are used.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Rounds to the nearest whole second: 4.6 gives 5.
std::string SecondsText(double seconds) { return TimeLabelText(static_cast<std::int64_t>(seconds + 0.5)); }

}  // namespace

// Starting the clock with no rows gives Elapsed a base even before SetRows is called.
TTerminalRunView::TTerminalRunView(std::FILE* out, bool answer) : Out(out), Progress(out), Answer(answer) {
  Clock.Start({}, Now());
}

// Restarts the clock, so TotalTime counts from here and not from construction.
void TTerminalRunView::SetRows(const std::vector<std::string>& sources, const std::vector<std::int64_t>& lengths) {
  Sources = sources;
  Clock.Start(lengths, Now());
}

void TTerminalRunView::ShowConverted(int row, std::int64_t converted, std::int64_t length) {
  Clock.Progress(row, converted, length, Now());
}

void TTerminalRunView::ShowProgress(int row, int percent, const std::string& elapsed, const std::string& length,
                                    const std::string& size, const std::string& counter,
                                    const std::string& caption) {
  // Plain output has a line for every tenth of the way only.
  if (!Progress.OnTerminal()) {
    // Tenths 0 to 9 cover 0 to 99% and 100% is 10; an unknown percent is -1. A row's first report
    // is always printed, and later ones only when the tenth changes.
    const int tenth = percent < 0 ? -1 : percent / 10;
    const auto last = LastTenths.find(row);
    if (last != LastTenths.end() && last->second == tenth) return;
    LastTenths[row] = tenth;
  }
  // The bar is drawn only on a terminal; plain lines carry just the number.
  const std::string bar = Progress.OnTerminal() ? " " + ProgressBar(percent) : "";
  const std::string amount = percent < 0 ? "   ?" : Format("%3d%%", percent);
  // The caption comes last: a line too wide for the terminal loses its end.
  Progress.Show(row, Format("%s%s %s %s / %s, %s%s  %s", counter.c_str(), bar.c_str(), amount.c_str(),
                            elapsed.c_str(), length.c_str(), size.c_str(), TimesText(row).c_str(),
                            EscapedForTerminal(caption).c_str()));
}

// ", 1.8x, 0:00:04 left" and, with more than one file, ", all 0:00:31 left".
std::string TTerminalRunView::TimesText(int row) const {
  // Returns nothing until the row has a speed. The estimate for the whole run is added only when
  // there is more than one row.
  const double now = Now();
  const double speed = Clock.Speed(row, now);
  if (speed <= 0) return {};
  std::string text = Format(", %.1fx", speed);
  if (const double left = Clock.FileSecondsLeft(row, now); left >= 0) text += ", " + SecondsText(left) + " left";
  if (Clock.RowCount() > 1)
    if (const double left = Clock.RunSecondsLeft(now); left >= 0) text += ", all " + SecondsText(left) + " left";
  return text;
}

std::string TTerminalRunView::TotalTime() const { return SecondsText(Clock.Elapsed(Now())); }

// Clearing the block first lets the report line take the place of the progress lines, and the next
// Show draws them again below it.
void TTerminalRunView::Line(const std::string& text) {
  Progress.Clear();
  std::fprintf(Out, "%s\n", text.c_str());
}

// Rows out of range read as "?". The static makes the returned reference stay valid.
const std::string& TTerminalRunView::SourceOf(int row) const {
  static const std::string kUnknown = "?";
  return row >= 0 && row < static_cast<int>(Sources.size()) ? Sources[row] : kUnknown;
}

// The row is dropped from the timing and then reported, and counted, as a failure.
void TTerminalRunView::RowSkipped(int row, const std::string& reason) {
  Clock.Dropped(row);
  FileFailed(SourceOf(row), reason);
}

void TTerminalRunView::FileFailed(const std::string& file, const std::string& reason) {
  Line("FAILED  " + EscapedForTerminal(file) + ": " + EscapedForTerminal(reason));
  ++FailedCount;
}

// Changes no counter.
void TTerminalRunView::FileSkipped(const std::string& file, const std::string& reason) {
  Line("SKIPPED " + EscapedForTerminal(file) + ": " + reason);
}

// The row leaves the block before the report line is written, so when the block is drawn again
// that row is gone.
void TTerminalRunView::TaskEnded(int row, const std::string& destination, bool finished, const std::string& error) {
  Clock.Ended(row, finished, Now());
  Progress.Remove(row);
  const std::string source = EscapedForTerminal(SourceOf(row)), output = EscapedForTerminal(destination);
  if (finished) {
    Line("OK      " + source + " -> " + output);
    ++ConvertedCount;
    return;
  }
  // An empty error means the task was stopped. With an error, whether the destination file exists
  // decides if the line names it. Both outcomes add to FailedCount.
  if (error.empty())
    Line("STOPPED " + source + ": what was converted is kept in " + output);
  else if (FileExists(destination))
    Line("FAILED  " + source + ": " + EscapedForTerminal(error) + "; the output is kept in " + output);
  else
    Line("FAILED  " + source + ": " + EscapedForTerminal(error));
  ++FailedCount;
}

// The destination is not used; the row is dropped from the timing, so the run's estimate does not
// wait for it.
void TTerminalRunView::TaskNotStarted(int row, const std::string&) {
  Clock.Dropped(row);
  Line("NOT CONVERTED " + EscapedForTerminal(SourceOf(row)) + ": the run was stopped before its turn");
  ++NotStartedCount;
}

void TTerminalRunView::ShowMessage(const std::string& caption, const std::string& text, TMessageIcon) {
  Line(caption + ": " + EscapedForTerminal(text));
}

// Never reads input: it prints the question with the answer fixed at construction and returns that
// answer.
bool TTerminalRunView::AskYesNo(const std::string& caption, const std::string& text) {
  Line(caption + ": " + EscapedForTerminal(text) + (Answer ? " Yes" : " No"));
  return Answer;
}

}  // namespace quib
