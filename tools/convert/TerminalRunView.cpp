#include "tools/convert/TerminalRunView.h"

#include "engine/runtime/PathUtils.h"
#include "engine/runtime/TextFormat.h"
#include "tools/common/TerminalText.h"

namespace quib {

TTerminalRunView::TTerminalRunView(std::FILE* out, bool answer) : Out(out), Progress(out), Answer(answer) {}

void TTerminalRunView::ShowProgress(int, int percent, const std::string& elapsed, const std::string& length,
                                    const std::string& size, const std::string& counter,
                                    const std::string& caption) {
  // Plain output has a line for every tenth of the way only.
  if (!Progress.OnTerminal()) {
    const int tenth = percent < 0 ? -1 : percent / 10;
    if (tenth == LastTenth) return;
    LastTenth = tenth;
  }
  const std::string bar = Progress.OnTerminal() ? " " + ProgressBar(percent) : "";
  const std::string amount = percent < 0 ? "   ?" : Format("%3d%%", percent);
  Progress.Show(Format("%s%s %s %s / %s, %s  %s", counter.c_str(), bar.c_str(), amount.c_str(), elapsed.c_str(),
                       length.c_str(), size.c_str(), EscapedForTerminal(caption).c_str()));
}

void TTerminalRunView::Line(const std::string& text) {
  EndBar();
  std::fprintf(Out, "%s\n", text.c_str());
}

const std::string& TTerminalRunView::SourceOf(int row) const {
  static const std::string kUnknown = "?";
  return row >= 0 && row < static_cast<int>(Sources.size()) ? Sources[row] : kUnknown;
}

void TTerminalRunView::EndBar() {
  Progress.Break();
  LastTenth = -1;
}

void TTerminalRunView::RowSkipped(int row, const std::string& reason) { FileFailed(SourceOf(row), reason); }

void TTerminalRunView::FileFailed(const std::string& file, const std::string& reason) {
  Line("FAILED  " + EscapedForTerminal(file) + ": " + EscapedForTerminal(reason));
  ++FailedCount;
}

void TTerminalRunView::FileSkipped(const std::string& file, const std::string& reason) {
  Line("SKIPPED " + EscapedForTerminal(file) + ": " + reason);
}

void TTerminalRunView::TaskEnded(int row, const std::string& destination, bool finished, const std::string& error) {
  const std::string source = EscapedForTerminal(SourceOf(row)), output = EscapedForTerminal(destination);
  if (finished) {
    Line("OK      " + source + " -> " + output);
    ++ConvertedCount;
    return;
  }
  if (error.empty())
    Line("STOPPED " + source + ": what was converted is kept in " + output);
  else if (FileExists(destination))
    Line("FAILED  " + source + ": " + EscapedForTerminal(error) + "; the output is kept in " + output);
  else
    Line("FAILED  " + source + ": " + EscapedForTerminal(error));
  ++FailedCount;
}

void TTerminalRunView::TaskNotStarted(int row, const std::string&) {
  Line("NOT CONVERTED " + EscapedForTerminal(SourceOf(row)) + ": the run was stopped before its turn");
  ++NotStartedCount;
}

void TTerminalRunView::ShowMessage(const std::string& caption, const std::string& text, TMessageIcon) {
  Line(caption + ": " + EscapedForTerminal(text));
}

bool TTerminalRunView::AskYesNo(const std::string& caption, const std::string& text) {
  Line(caption + ": " + EscapedForTerminal(text) + (Answer ? " Yes" : " No"));
  return Answer;
}

}  // namespace quib
