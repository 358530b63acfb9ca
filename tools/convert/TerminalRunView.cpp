#include "tools/convert/TerminalRunView.h"

#include "engine/runtime/TextFormat.h"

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
                       length.c_str(), size.c_str(), caption.c_str()));
}

void TTerminalRunView::EndBar() {
  Progress.Break();
  LastTenth = -1;
}

void TTerminalRunView::RowSkipped(int row, const std::string& reason) {
  FileFailed(row < static_cast<int>(Sources.size()) ? Sources[row] : "?", reason);
}

void TTerminalRunView::FileFailed(const std::string& file, const std::string& reason) {
  EndBar();
  std::fprintf(Out, "FAILED  %s: %s\n", file.c_str(), reason.c_str());
  ++FailedCount;
}

void TTerminalRunView::TaskEnded(int row, const std::string& destination, bool finished, const std::string& error) {
  EndBar();
  const std::string& source = row < static_cast<int>(Sources.size()) ? Sources[row] : destination;
  if (finished) {
    std::fprintf(Out, "OK      %s -> %s\n", source.c_str(), destination.c_str());
    ++ConvertedCount;
  } else {
    if (error.empty())
      std::fprintf(Out, "STOPPED %s: what was converted is kept in %s\n", source.c_str(), destination.c_str());
    else
      std::fprintf(Out, "FAILED  %s: %s\n", source.c_str(), error.c_str());
    ++FailedCount;
  }
}

void TTerminalRunView::ShowMessage(const std::string& caption, const std::string& text, TMessageIcon) {
  EndBar();
  std::fprintf(Out, "%s: %s\n", caption.c_str(), text.c_str());
}

bool TTerminalRunView::AskYesNo(const std::string& caption, const std::string& text) {
  EndBar();
  std::fprintf(Out, "%s: %s %s\n", caption.c_str(), text.c_str(), Answer ? "Yes" : "No");
  return Answer;
}

}  // namespace quib
