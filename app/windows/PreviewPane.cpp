#include "app/windows/PreviewPane.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/FolderChecks.h"
#include "app/core/SnapshotFiles.h"
#include "app/core/TimeLabel.h"

namespace quib {
namespace {

TImageButton* PaneButton(const QString& icon, const QString& hint, const char* name, QWidget* parent) {
  auto* button = new TImageButton(icon, hint, parent);
  button->setObjectName(name);
  return button;
}

}  // namespace

TPreviewPane::TPreviewPane(std::function<TSettingsStore()> settings, TUserPrompts& prompts,
                           TDesktopActions& desktop, QWidget* parent)
    : QWidget(parent), Settings(std::move(settings)), Prompts(prompts), Desktop(desktop) {
  pan1 = new QWidget(this);
  pan1->setObjectName("pan1");
  pan1->setFixedSize(kPanelWidth, kPanelHeight);
  pan1->setAutoFillBackground(true);
  QPalette black = pan1->palette();
  black.setColor(QPalette::Window, Qt::black);
  pan1->setPalette(black);
  pan1->setAttribute(Qt::WA_NativeWindow);

  imgbtnPlay = PaneButton(":/skin/play.svg", "Play", "imgbtnPlay", this);
  imgbtnPause = PaneButton(":/skin/pause.svg", "Pause", "imgbtnPause", this);
  imgbtnStop = PaneButton(":/skin/stop.svg", "Stop", "imgbtnStop", this);
  imgbtnPre = PaneButton(":/skin/previous.svg", "Previous", "imgbtnPre", this);
  imgbtnNext = PaneButton(":/skin/next.svg", "Next", "imgbtnNext", this);
  imgbtnSnap = PaneButton(":/skin/snapshot.svg", "Snapshot", "imgbtnSnap", this);
  imgbtnMute = PaneButton(":/skin/volume.svg", "Mute", "imgbtnMute", this);
  imgbtnMute->setProperty("tag", 0);
  trcPreview = new TTrackBar2(this);
  trcPreview->setObjectName("trcPreview");
  trcVolume = new TTrackBar2(this);
  trcVolume->setObjectName("trcVolume");
  trcVolume->setFixedWidth(90);
  trcVolume->SetRange(0, 128);
  lblTime = new QLabel("00:00:00 / ", this);
  lblTime->setObjectName("lblTime");
  lblPTS = new QLabel(kTimeLabelReset, this);
  lblPTS->setObjectName("lblPTS");

  auto* times = new QHBoxLayout;
  times->addWidget(trcPreview, 1);
  times->addWidget(lblTime);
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
  connect(imgbtnStop, &QToolButton::clicked, this, &TPreviewPane::Stop);
  connect(imgbtnMute, &QToolButton::pressed, this, &TPreviewPane::ToggleMute);
  connect(trcVolume, &TTrackBar2::Changed, this, &TPreviewPane::VolumeChanged);
  for (QWidget* control : std::initializer_list<QWidget*>{imgbtnPause, imgbtnStop, imgbtnSnap, imgbtnPre, imgbtnNext,
                                                          trcPreview})
    control->setEnabled(false);
}

void TPreviewPane::SetRows(TTaskListModel* rows, QAbstractItemView* view) {
  Rows = rows;
  RowView = view;
  connect(view, &QAbstractItemView::clicked, this, &TPreviewPane::UpdateNeighbours);
}

void TPreviewPane::LoadVolume() {
  const TSettingsStore settings = Settings();
  LoadingVolume = true;
  trcVolume->SetRange(0, 128);
  trcVolume->SetPositionL(settings.Volume());
  LoadingVolume = false;
  ShowMute(settings.Mute());
}

void TPreviewPane::ShowMute(int muted) {
  if (muted != 0 && muted != 1) return;
  imgbtnMute->setProperty("tag", muted);
  imgbtnMute->SetPicture(muted ? ":/skin/mute.svg" : ":/skin/volume.svg");
}

void TPreviewPane::ToggleMute() {
  const int muted = imgbtnMute->property("tag").toInt() == 1 ? 0 : 1;
  ShowMute(muted);
  Settings().SetMute(muted == 1);
}

void TPreviewPane::VolumeChanged() {
  if (!LoadingVolume) Settings().SetVolume(trcVolume->PositionL());
}

int TPreviewPane::FocusedRow() const {
  const QModelIndex current = RowView ? RowView->currentIndex() : QModelIndex();
  return current.isValid() ? current.row() : 0;
}

void TPreviewPane::UpdateNeighbours() {
  const int count = Rows ? Rows->rowCount() : 0;
  const int row = FocusedRow();
  imgbtnPre->setEnabled(count > 0 && row > 0);
  imgbtnNext->setEnabled(count > 0 && row < count - 1);
}

void TPreviewPane::Play() {
  UpdateNeighbours();
  if (Rows && Rows->rowCount() == 0) emit AddRequested();
}

void TPreviewPane::Stop() {
  trcPreview->SetPositionL(0);
  trcPreview->setEnabled(false);
  imgbtnPlay->setEnabled(true);
  for (QWidget* control : std::initializer_list<QWidget*>{imgbtnStop, imgbtnPause, imgbtnSnap})
    control->setEnabled(false);
  lblTime->setText(kTimeLabelReset);
  lblPTS->setText(kTimeLabelReset);
  pan1->update();
}

bool TPreviewPane::WriteSnapshot(const QImage& full, const QImage& small) {
  const TSettingsStore settings = Settings();
  const std::string folder = PrepareOutputFolder(settings, ofSnapshots, Prompts);
  WriteSnapshotFiles(folder, full, small, SnapshotOptionsOf(settings));
  return true;
}

void TPreviewPane::SnapshotOfRun(const QImage& full, const QImage& small) {
  if (full.width() <= 0 || full.height() <= 0) return;
  WriteSnapshot(full, small);
}

}  // namespace quib
