// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/MainRunView.h"

#include <cstring>

#include "app/core/RunOutcome.h"

namespace quib {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Copies the picture into the image, which keeps its memory while the size stays.
void CopyPicture(const TBitmap24& bitmap, QImage& image) {
  // A new image is allocated only when the size or format changes; otherwise the existing buffer
  // is overwritten.
  if (image.width() != bitmap.Width() || image.height() != bitmap.Height() ||
      image.format() != QImage::Format_BGR888)
    image = QImage(bitmap.Width(), bitmap.Height(), QImage::Format_BGR888);
  const std::size_t rowBytes = static_cast<std::size_t>(bitmap.Width()) * 3;
  // The copy goes row by row because QImage pads each row to 4 bytes: at width 101 a row uses 303
  // bytes in a 304-byte line.
  for (int y = 0; y < bitmap.Height(); ++y) std::memcpy(image.scanLine(y), bitmap.ScanLine(y), rowBytes);
}

}  // namespace

TMainRunView::TMainRunView(TTaskListModel& rows, QImage& livePicture, std::function<TfrmProgress*()> progress,
                           std::function<void(int, int)> runEnded)
    : Rows(rows), LivePicture(livePicture), Progress(std::move(progress)), Ended(std::move(runEnded)) {}

void TMainRunView::Begin() {
  Converted = 0;
  NotFinished = 0;
  // The picture of the previous run is dropped so it is not shown again.
  LivePicture = QImage();
}

void TMainRunView::ShowRowProgress(int row, const std::string& text) { Rows.SetProgress(row, Text(text)); }

void TMainRunView::ShowProgress(int, int percent, const std::string& elapsed, const std::string& length,
                                const std::string& size, const std::string& counter, const std::string& caption) {
  // Progress may return null; the figures are then dropped.
  if (TfrmProgress* window = Progress())
    window->ShowFigures(percent, Text(elapsed), Text(length), Text(size), Text(counter), Text(caption));
}

void TMainRunView::ShowPreview(const TBitmap24& bitmap) { CopyPicture(bitmap, LivePicture); }

void TMainRunView::RowSkipped(int row, const std::string& reason) {
  // A skipped row counts as not finished.
  ++NotFinished;
  Rows.SetProgress(row, Text(EndedCellText({}, true)), Text(reason));
}

void TMainRunView::TaskEnded(int row, const std::string&, bool finished, const std::string& error) {
  // A finished task is counted and fills the bar, but its row cell is left as it is.
  if (finished) {
    ++Converted;
    if (TfrmProgress* window = Progress()) window->SetBar(100);
    return;
  }
  ++NotFinished;
  // No error text means the task was stopped rather than failed, and the row says "Stopped".
  const bool failed = !error.empty();
  Rows.SetProgress(row, Text(EndedCellText(Rows.Progress(row).toStdString(), failed)),
                   Text(failed ? error : "Stopped"));
}

void TMainRunView::RunEnded() {
  if (TfrmProgress* window = Progress()) window->Finish();
  // The counts are handed on even when there is no progress window.
  Ended(Converted, NotFinished);
}

bool TMainRunView::OpenFolderAfterRun() const {
  const TfrmProgress* window = Progress();
  // Without a progress window the answer is false, and so it is for the shutdown question.
  return window && window->OpenFolderAfterRun();
}

bool TMainRunView::ShutDownAfterRun() const {
  const TfrmProgress* window = Progress();
  return window && window->ShutDownAfterRun();
}

}  // namespace quib
