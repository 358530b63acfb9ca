// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/PreviewPane.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstring>

#include "app/core/FolderChecks.h"
#include "app/core/SnapshotFiles.h"
#include "app/core/TimeLabel.h"
#include "app/windows/NamedControls.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/TextFormat.h"

namespace quib {
namespace {

// The player reaches a new position within this time after a seek.
constexpr int kSeekSettleMs = 300;

// Rounds the microseconds to whole seconds with RoundedSeconds before TimeLabelText formats them,
// so the elapsed label and the duration label use the same rounding.
QString TimeText(std::int64_t microseconds) {
  return QString::fromStdString(TimeLabelText(RoundedSeconds(microseconds)));
}

// A copy of the player's picture.
QImage ImageOf(const TBitmap24& bitmap) {
  // Format_BGR888 stores 3 bytes per pixel, matching the rowBytes copied from each of the bitmap's
  // scan lines. The copy goes row by row because QImage pads each line to a 4-byte boundary. For
  // example, a width of 5 gives 15 bytes of pixels per row in a 16-byte QImage line.
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_BGR888);
  const std::size_t rowBytes = static_cast<std::size_t>(bitmap.Width()) * 3;
  for (int y = 0; y < bitmap.Height(); ++y) std::memcpy(image.scanLine(y), bitmap.ScanLine(y), rowBytes);
  return image;
}

}  // namespace

// Builds the panel and two control rows, connects the buttons and bars, and routes the player's
// callbacks to the pane's own handlers. Settings is called afresh each time a value is read or
// written. Prompts and Desktop are held by reference, so they must outlive the pane.
TPreviewPane::TPreviewPane(std::function<TSettingsStore()> settings, TUserPrompts& prompts,
                           TDesktopActions& desktop, QWidget* parent)
    : QWidget(parent), Settings(std::move(settings)), Prompts(prompts), Desktop(desktop) {
  pan1 = new TPlayerPanel(this);
  pan1->setObjectName("pan1");
  pan1->setFixedSize(kPanelWidth, kPanelHeight);

  imgbtnPlay = NamedImageButton(":/skin/play.svg", "Play", "imgbtnPlay", this);
  imgbtnPause = NamedImageButton(":/skin/pause.svg", "Pause", "imgbtnPause", this);
  imgbtnStop = NamedImageButton(":/skin/stop.svg", "Stop", "imgbtnStop", this);
  imgbtnPre = NamedImageButton(":/skin/previous.svg", "Previous", "imgbtnPre", this);
  imgbtnNext = NamedImageButton(":/skin/next.svg", "Next", "imgbtnNext", this);
  imgbtnSnap = NamedImageButton(":/skin/snapshot.svg", "Snapshot", "imgbtnSnap", this);
  imgbtnMute = MuteButton(this);
  trcPreview = NamedTrackBar("trcPreview", this);
  trcVolume = VolumeBar(this);
  lblTime = NamedTimeLabel("lblTime", this);
  lblPTS = NamedTimeLabel("lblPTS", this);

  auto* times = new QHBoxLayout;
  // Stretch factor 1 gives the position bar all the spare width of the row. This matters because
  // FileOpened sets the bar's range to its width in pixels.
  times->addWidget(trcPreview, 1);
  times->addWidget(lblTime);
  times->addWidget(new QLabel("/", this));
  times->addWidget(lblPTS);
  auto* transport = new QHBoxLayout;
  for (QWidget* button : {imgbtnPlay, imgbtnPause, imgbtnStop, imgbtnPre, imgbtnNext, imgbtnSnap})
    transport->addWidget(button);
  transport->addStretch();
  transport->addWidget(imgbtnMute);
  transport->addWidget(trcVolume);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pan1);
  layout->addLayout(times);
  layout->addLayout(transport);
  layout->addStretch();

  connect(imgbtnPlay, &QToolButton::clicked, this, &TPreviewPane::Play);
  connect(imgbtnPause, &QToolButton::clicked, this, &TPreviewPane::Pause);
  connect(imgbtnStop, &QToolButton::clicked, this, &TPreviewPane::Stop);
  connect(imgbtnPre, &QToolButton::clicked, this, &TPreviewPane::Previous);
  connect(imgbtnNext, &QToolButton::clicked, this, &TPreviewPane::Next);
  connect(imgbtnSnap, &QToolButton::clicked, this, &TPreviewPane::Snapshot);
  // Mute reacts on press rather than on click.
  connect(imgbtnMute, &QToolButton::pressed, this, &TPreviewPane::ToggleMute);
  connect(trcVolume, &TTrackBar2::Changed, this, &TPreviewPane::VolumeChanged);
  // While the user holds the thumb, position events stop moving it; see PositionChanged.
  connect(trcPreview, &TTrackBar2::ThumbPressed, this, [this] { PositionGuard = true; });
  connect(trcPreview, &TTrackBar2::ThumbReleased, this, &TPreviewPane::SeekReleased);
  // After a seek, SeekSettle keeps the guard up for kSeekSettleMs more, so position events sent
  // before the player reaches the new spot do not pull the thumb back.
  SeekSettle.setSingleShot(true);
  SeekSettle.setInterval(kSeekSettleMs);
  connect(&SeekSettle, &QTimer::timeout, this, [this] { PositionGuard = false; });
  // Each repaint passes the panel's size on to the player as its display size.
  connect(pan1, &TPlayerPanel::Painted, this,
          [this](QSize size) { FPlayer.SetDisplaySize(size.width(), size.height()); });

  // The player pointer each callback receives is ignored; only the pane's own FPlayer is in use.
  FPlayer.OnFileOpen = [this](TCustomPlayer*, std::int64_t duration, int width, int height, int& screenWidth,
                              int& screenHeight) { FileOpened(duration, width, height, screenWidth, screenHeight); };
  FPlayer.OnPosition = [this](TCustomPlayer*, std::int64_t pts) { PositionChanged(pts); };
  FPlayer.OnState = [this](TCustomPlayer*, TPlayState state) { StateChanged(state); };
  // The pane starts idle. Previous and Next stay disabled until UpdateNeighbours runs against a
  // row list.
  ShowState(false);
  imgbtnPre->setEnabled(false);
  imgbtnNext->setEnabled(false);
}

TPreviewPane::~TPreviewPane() { ClosePlayer(); }

void TPreviewPane::ClosePlayer() {
  // Closing is skipped when no file name is set and the state is psStop. A second call, such as
  // the destructor after Stop, therefore does nothing.
  if (!FPlayer.FileName().empty() || FPlayer.State() != psStop) FPlayer.Close(true);
}

// Play, Previous and Next read and move the view's current row, so call this before they run. A
// click in the view re-evaluates Previous and Next.
void TPreviewPane::SetRows(TTaskListModel* rows, QAbstractItemView* view) {
  Rows = rows;
  RowView = view;
  connect(view, &QAbstractItemView::clicked, this, &TPreviewPane::UpdateNeighbours);
}

// -- Volume and mute

void TPreviewPane::LoadVolume() {
  const TSettingsStore settings = Settings();
  // LoadingVolume makes VolumeChanged ignore the bar's change signal while the stored value is
  // shown, so loading does not write the volume back.
  LoadingVolume = true;
  trcVolume->SetRange(0, 128);
  trcVolume->SetPositionL(settings.Volume());
  LoadingVolume = false;
  ShowMute(settings.Mute());
}

void TPreviewPane::ShowMute(int muted) {
  // Only 0 and 1 change the button; any other stored value leaves it as it is.
  if (muted == 0 || muted == 1) ShowMuted(imgbtnMute, muted == 1);
}

void TPreviewPane::ToggleMute() {
  // The current state is read from the button's "tag": 1 means muted and turns into 0, while any
  // other value, unset included, turns into 1. The player, the button and the settings then take
  // the new value in that order.
  const int muted = imgbtnMute->property("tag").toInt() == 1 ? 0 : 1;
  FPlayer.Mute = muted == 1;
  ShowMute(muted);
  Settings().SetMute(muted == 1);
}

void TPreviewPane::VolumeChanged() {
  if (LoadingVolume) return;
  FPlayer.SetAudioVolume(trcVolume->PositionL());
  Settings().SetVolume(trcVolume->PositionL());
}

// -- Rows

int TPreviewPane::FocusedRow() const {
  // Returns 0 when there is no view or no current index, so an empty list also yields row 0.
  const QModelIndex current = RowView ? RowView->currentIndex() : QModelIndex();
  return current.isValid() ? current.row() : 0;
}

void TPreviewPane::UpdateNeighbours() {
  // With 3 rows, row 0 enables only Next and row 2 enables only Previous. With no rows, both are
  // off.
  const int count = Rows ? Rows->rowCount() : 0;
  const int row = FocusedRow();
  imgbtnPre->setEnabled(count > 0 && row > 0);
  imgbtnNext->setEnabled(count > 0 && row < count - 1);
}

// -- Transport

// Playing: Stop, Pause and Snapshot; idle: Play.
void TPreviewPane::ShowState(bool playing) {
  imgbtnPlay->setEnabled(!playing);
  imgbtnPause->setEnabled(playing);
  imgbtnStop->setEnabled(playing);
  imgbtnSnap->setEnabled(playing);
}

void TPreviewPane::Play() {
  UpdateNeighbours();
  // Coming from Pause, Play only resumes the open file and does not reopen it.
  if (Paused) {
    Paused = false;
    Stopped = false;
    ShowState(true);
    if (FPlayer.Paused()) FPlayer.Resume();
    return;
  }
  // The libraries are loaded once from the LibAV folder beside the executable. On failure the
  // player's last error goes to the log, if one is set, and nothing opens.
  if (!FPlayer.LibrariesLoaded() && !FPlayer.LoadLibraries(ExecutableDir() + "LibAV")) {
    if (Log) Log->appendPlainText(QString::fromStdString(FPlayer.LastError()));
    return;
  }
  if (!Rows || Rows->rowCount() == 0) {
    emit AddRequested();
    return;
  }
  const QModelIndex current = RowView ? RowView->currentIndex() : QModelIndex();
  // With no current row, the first row is selected, so the highlight matches the row 0 that
  // FocusedRow reports.
  if (!current.isValid()) RowView->setCurrentIndex(Rows->index(0, 0));
  OpenRow(FocusedRow());
}

void TPreviewPane::OpenRow(int row) {
  ShowState(true);
  imgbtnPlay->setEnabled(false);
  // Any earlier file is let go before the row's source opens into the panel's host window. The
  // position range comes later, from FileOpened.
  ClosePlayer();
  FPlayer.Open(Rows->Item(row).SourceFile, pan1->HostWindow(), false);
  Paused = false;
  Stopped = false;
  trcPreview->setEnabled(true);
}

void TPreviewPane::Pause() {
  // A second Pause does nothing. Stop and Snapshot stay usable while paused.
  if (Paused) return;
  if (!FPlayer.Paused()) FPlayer.Pause();
  Paused = true;
  Stopped = false;
  imgbtnPlay->setEnabled(true);
  imgbtnStop->setEnabled(true);
  imgbtnSnap->setEnabled(true);
  imgbtnPause->setEnabled(false);
}

void TPreviewPane::TogglePlay() {
  // Playing() is true only when the pane is neither paused nor stopped.
  if (Playing())
    Pause();
  else
    Play();
}

void TPreviewPane::Stop() {
  if (FPlayer.Paused()) FPlayer.Resume();
  ClosePlayer();
  // The thumb goes back to 0 and the bar is disabled until the next file opens. The panel is asked
  // to repaint once the player has let go.
  trcPreview->SetPositionL(0);
  trcPreview->setEnabled(false);
  Stopped = true;
  Paused = false;
  ShowState(false);
  ResetLabels();
  pan1->update();
}

void TPreviewPane::Previous() {
  const int row = FocusedRow();
  UpdateNeighbours();
  // The row is read before anything moves. Stop clears Paused, so the following Play takes the
  // opening path and loads the newly selected row instead of resuming the old one.
  if (row <= 0) return;
  RowView->setCurrentIndex(Rows->index(row - 1, 0));
  Stop();
  Play();
}

void TPreviewPane::Next() {
  const int row = FocusedRow();
  UpdateNeighbours();
  // Without rows, or at the last row, nothing happens.
  if (!Rows || row + 1 >= Rows->rowCount()) return;
  RowView->setCurrentIndex(Rows->index(row + 1, 0));
  Stop();
  Play();
}

void TPreviewPane::ResetLabels() {
  lblTime->setText(kTimeLabelReset);
  lblPTS->setText(kTimeLabelReset);
}

// -- Player events

void TPreviewPane::FileOpened(std::int64_t duration, int width, int height, int& screenWidth, int& screenHeight) {
  // Logs the probe's info and the duration in seconds; for example, 90500000 µs prints as
  // 90.500000.
  if (Log) {
    Log->appendPlainText(QString::fromStdString(FPlayer.Probe().GetInfoText()));
    Log->appendPlainText(QString::fromStdString(
        Format("duration: %f, frame size: %dx%d", static_cast<double>(duration) / 1000000, width, height)));
  }
  // The panel's device size goes back to the player through the out parameters.
  screenWidth = pan1->DeviceSize().width();
  screenHeight = pan1->DeviceSize().height();
  Duration = duration;
  lblPTS->setText(TimeText(duration));
  // The position bar counts in pixels: a bar 300 wide gets the range 0..300.
  trcPreview->SetRange(0, trcPreview->width());
  trcPreview->setEnabled(duration > 0);
  FPlayer.SetAudioVolume(trcVolume->PositionL());
  const int muted = Settings().Mute();
  // Stored mute values other than 0 and 1 leave the player's Mute as it was.
  if (muted == 0 || muted == 1) FPlayer.Mute = muted == 1;
  PositionGuard = true;
  trcPreview->SetPositionL(0);
  // Clearing the guard here also drops one left over from an unfinished drag, so the thumb follows
  // the new file from 0.
  PositionGuard = false;
}

void TPreviewPane::PositionChanged(std::int64_t pts) {
  // The elapsed label updates on every event; the thumb moves only when it is not guarded and the
  // duration is known. For example, pts 45 s with a maximum of 300 and a duration of 90 s gives
  // 45000000*300/90000000 = 150. The multiplication happens in 64 bits before the division.
  lblTime->setText(TimeText(pts));
  if (PositionGuard || Duration <= 0) return;
  trcPreview->SetPositionL(static_cast<int>(pts * trcPreview->Maximum() / Duration));
}

void TPreviewPane::StateChanged(TPlayState state) {
  // At the end of the file the player is rewound to 0 and paused. Paused stays false and Stopped
  // becomes true, so the next Play reopens the focused row.
  if (state != psEnd) return;
  trcPreview->SetPositionL(0);
  FPlayer.Seek(sfAny, false, 0);
  FPlayer.Pause();
  Paused = false;
  Stopped = true;
  ShowState(false);
  trcPreview->setEnabled(false);
  ResetLabels();
}

void TPreviewPane::SeekReleased() {
  // Only acts after ThumbPressed raised the guard. For example, thumb 150 of 300 with a duration
  // of 90000000 µs seeks to 45000000 µs. A zero maximum skips the seek.
  if (!PositionGuard) return;
  if (trcPreview->Maximum() > 0)
    FPlayer.Seek(0, false,
                 static_cast<std::int64_t>(static_cast<double>(trcPreview->PositionL()) / trcPreview->Maximum() *
                                           static_cast<double>(Duration)));
  SeekSettle.start();
}

// -- Snapshots

void TPreviewPane::Snapshot() {
  // A frame with no width or height, as before anything has played, writes nothing. The small
  // picture is derived from the full one, and the folder is opened afterwards.
  const TBitmap24& frame = FPlayer.CurrentFrame();
  if (frame.Width() <= 0 || frame.Height() <= 0) return;
  const QImage full = ImageOf(frame);
  WriteSnapshot(full, SmallSnapshot(full), true);
}

void TPreviewPane::SnapshotOfRun(const QImage& full, const QImage& small) {
  // Run snapshots are written the same way but do not open the folder.
  if (full.width() <= 0 || full.height() <= 0) return;
  WriteSnapshot(full, small, false);
}

void TPreviewPane::WriteSnapshot(const QImage& full, const QImage& small, bool openFolder) {
  // One settings value supplies both the output folder, prepared with the user prompts, and the
  // snapshot options.
  const TSettingsStore settings = Settings();
  const std::string folder = PrepareOutputFolder(settings, ofSnapshots, Prompts);
  WriteSnapshotFiles(folder, full, small, SnapshotOptionsOf(settings));
  if (openFolder) Desktop.OpenFolder(folder);
}

}  // namespace quib
