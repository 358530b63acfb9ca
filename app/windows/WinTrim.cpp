// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/WinTrim.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "app/core/TimeLabel.h"
#include "app/windows/NamedControls.h"

namespace quib {
namespace {

// Runs a trim dialog: a TEditorPlayer plays the row's source into the panel and reports back
// through the FileOpened, Position and State callbacks set in BindPlayer, while the selection bar
// holds the start and end seconds. The player works in microseconds and the bars in whole seconds,
// hence kSecond and Label's second-based text. Load opens the file and takes the selection from
// the item's stored trim. Only a successful Load lets OK write the selection back through Store.
// Loaded, Stopped and Paused gate the transport actions, and once playback has stopped or ended,
// Play reopens the file through Load instead of resuming.
constexpr std::int64_t kSecond = 1000000;

QString Label(std::int64_t seconds) { return QString::fromStdString(TimeLabelText(seconds)); }

}  // namespace

TfrmTrim::TfrmTrim(std::unique_ptr<TEditorPlayer> player, std::function<TSettingsStore()> settings,
                   QWidget* parent)
    : QDialog(parent), Player(std::move(player)), Settings(std::move(settings)) {
  setWindowTitle("Trim");
  imgPreview = new TPlayerPanel(this);
  imgPreview->setObjectName("imgPreview");
  imgPreview->setMinimumSize(640, 400);
  trcPosition = new TSelectionBar(this);
  trcPosition->setObjectName("trcPosition");
  edtStart = new QLineEdit(this);
  edtStart->setObjectName("edtStart");
  edtTrimLength = new QLineEdit(this);
  edtTrimLength->setObjectName("edtTrimLength");
  for (QLineEdit* edit : {edtStart, edtTrimLength}) {
    edit->setReadOnly(true);
    edit->setFixedWidth(110);
  }
  btnDefault = new QPushButton("&Default", this);
  btnOk = new QPushButton("&Ok", this);
  btnOk->setObjectName("btnOk");
  btnCancel = new QPushButton("&Cancel", this);
  btnCancel->setObjectName("btnCancel");
  connect(btnDefault, &QPushButton::clicked, this, &TfrmTrim::Default);
  connect(btnOk, &QPushButton::clicked, this, [this] {
    if (Loaded) Store();
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Moving a selection marker puts the preview thumb on the marker's second and seeks there, so
  // the panel shows the frame at the marker.
  connect(trcPosition, &TSelectionBar::MarkerMoved, this, [this](std::int64_t second) {
    ShowSelection();
    trcPreview->SetPositionL(static_cast<int>(second));
    SeekTo(second * kSecond);
  });

  auto* selection = new QHBoxLayout;
  selection->addWidget(new QLabel("Trim Start: ", this));
  selection->addWidget(edtStart);
  selection->addSpacing(16);
  selection->addWidget(new QLabel("Trim End: ", this));
  selection->addWidget(edtTrimLength);
  selection->addStretch();
  selection->addWidget(btnDefault);
  selection->addWidget(btnOk);
  selection->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(imgPreview, 1);
  layout->addWidget(BuildTransport());
  layout->addWidget(trcPosition);
  layout->addLayout(selection);
  BindPlayer();
  // Every repaint passes the panel's size to the player for scaling.
  connect(imgPreview, &TPlayerPanel::Painted, this, [this](QSize size) { Player->SetDisplaySize(size); });
}

TfrmTrim::~TfrmTrim() { Player->Close(); }

QWidget* TfrmTrim::BuildTransport() {
  imgbtnMarkIn = NamedButton("Mark &In", "imgbtnMarkIn", this);
  imgbtnMarkOut = NamedButton("Mark &Out", "imgbtnMarkOut", this);
  imgbtnNextFrame = NamedButton("&Next Frame", "imgbtnNextFrame", this);
  Transport = new TPlayerBar("imgbtnpause", TPlayerBar::pbStop, {imgbtnMarkIn, imgbtnMarkOut, imgbtnNextFrame}, this);
  imgbtnPlay = Transport->imgbtnPlay, imgbtnpause = Transport->imgbtnPause, imgbtnStop = Transport->imgbtnStop;
  trcPreview = Transport->trcPreview;
  connect(imgbtnPlay, &QToolButton::clicked, this, &TfrmTrim::Play);
  connect(imgbtnpause, &QToolButton::clicked, this, &TfrmTrim::Pause);
  connect(imgbtnStop, &QToolButton::clicked, this, &TfrmTrim::Stop);
  connect(imgbtnMarkIn, &QPushButton::clicked, this, &TfrmTrim::MarkIn);
  connect(imgbtnMarkOut, &QPushButton::clicked, this, &TfrmTrim::MarkOut);
  connect(imgbtnNextFrame, &QPushButton::clicked, this, &TfrmTrim::NextFrame);
  // While the thumb is held, PreviewDrag keeps the Position callback from moving it. On release,
  // the dialog seeks to the chosen second, and SeekTo clears the flag.
  connect(trcPreview, &TTrackBar2::ThumbPressed, this, [this] { PreviewDrag = true; });
  connect(trcPreview, &TTrackBar2::ThumbReleased, this, [this] {
    SeekTo(std::int64_t(trcPreview->PositionL()) * kSecond);
  });
  return Transport;
}

void TfrmTrim::BindPlayer() {
  Player->FileOpened = [this](std::int64_t duration, int, int) {
    Duration = duration;
    trcPosition->SetDuration(duration);
    Transport->lblPTS->setText(Label(trcPosition->DurationSeconds()));
    trcPreview->SetRange(0, static_cast<int>(trcPosition->DurationSeconds()));
    trcPreview->setEnabled(true);
    trcPreview->SetPositionL(0);
    // The settings are read again at each open, so the mute setting follows the current store.
    Player->SetMute(Settings().Mute() == 1);
    PreviewDrag = false;
  };
  Player->Position = [this](std::int64_t pts) {
    // The step is the gap between the last two positions, kept unchanged when a position goes
    // back. For example, 1,000,000 then 1,040,000 gives 40,000, and a later seek backwards leaves
    // it at 40,000.
    FrameStep = pts > Pts ? pts - Pts : FrameStep;
    Pts = pts;
    Transport->ShowTime(pts);
    // Scales microseconds to the bar's seconds. With Duration 10,000,000 and a maximum of 10, pts
    // 4,000,000 puts the thumb at 4.
    if (!PreviewDrag && Duration > 0)
      trcPreview->SetPositionL(static_cast<int>(double(pts) * trcPreview->Maximum() / Duration));
  };
  Player->State = [this](TEditorPlayState state) {
    if (state == TEditorPlayState::Pause) Paused = true;
    if (state == TEditorPlayState::Stop) {
      Stopped = true;
      for (QWidget* w : std::initializer_list<QWidget*>{imgbtnpause, imgbtnStop, trcPreview}) w->setEnabled(false);
    }
    // At the end the player rewinds to the start and pauses. Stopped then makes the next Play
    // reopen the file through Load.
    if (state != TEditorPlayState::End) return;
    imgbtnPlay->setEnabled(true);
    imgbtnpause->setEnabled(false);
    Stopped = true;
    Player->Seek(0, false);
    Player->Pause();
  };
}

bool TfrmTrim::Load(TlvFilesRecord& item) {
  Item = &item;
  Loaded = false;
  Transport->ResetTimes();
  if (!Player->Open(item.SourceFile, imgPreview->HostWindow(), imgPreview->DeviceSize())) {
    // A file that cannot be opened leaves Play enabled, and pressing Play retries through Load.
    imgbtnPlay->setEnabled(true);
    imgbtnpause->setEnabled(false);
    return false;
  }
  Stopped = Paused = false;
  trcPosition->SetSelection(TrimSecondsOf(item, trcPosition->DurationSeconds()));
  ShowSelection();
  imgbtnPlay->setEnabled(false);
  imgbtnpause->setEnabled(true);
  imgbtnStop->setEnabled(true);
  Loaded = true;
  return true;
}

int TfrmTrim::Execute(TlvFilesRecord& item) {
  if (!isVisible()) {  // the panel at the size it shows, for the player to scale to
    adjustSize();
    layout()->activate();
  }
  Load(item);
  return exec();
}

void TfrmTrim::ShowSelection() {
  edtStart->setText(Label(Selection().Start));
  edtTrimLength->setText(Label(Selection().End));
}

void TfrmTrim::MarkIn() {
  if (!Loaded) return;
  trcPosition->SetSelection({trcPreview->PositionL(), Selection().End});
  ShowSelection();
}

void TfrmTrim::MarkOut() {
  if (!Loaded) return;
  trcPosition->SetSelection({Selection().Start, trcPreview->PositionL()});
  ShowSelection();
}

void TfrmTrim::NextFrame() {
  if (!Loaded) return;
  Pause();
  Player->Step();
}

void TfrmTrim::Default() {
  // Selects the whole duration, resets the start box and shows the full duration as text in the
  // end box.
  trcPosition->SetSelection({0, trcPosition->DurationSeconds()});
  edtStart->setText(kTimeLabelReset);
  edtTrimLength->setText(QString::fromStdString(TrimDurationText(Duration)));
}

void TfrmTrim::Play() {
  // When nothing is loaded or playback has stopped, the file is reopened instead of resumed, and
  // Load sets the buttons as for playing.
  if (!Loaded || Stopped) {
    if (Item) Load(*Item);
    return;
  }
  Paused = false;
  imgbtnPlay->setEnabled(false);
  imgbtnpause->setEnabled(true);
  if (Player->Paused()) Player->Resume();
}

void TfrmTrim::Pause() {
  if (!Loaded || Stopped) return;
  if (!Player->Paused()) Player->Pause();
  Paused = true;
  imgbtnPlay->setEnabled(true);
  imgbtnpause->setEnabled(false);
}

void TfrmTrim::Stop() {
  if (Player->Paused()) Player->Resume();
  Player->Close();
  Stopped = true;
  Paused = false;
  trcPreview->SetPositionL(0);
  trcPreview->setEnabled(false);
  Transport->ResetTimes();
  imgbtnPlay->setEnabled(true);
  imgbtnpause->setEnabled(false);
  imgbtnStop->setEnabled(false);
  imgPreview->update();
}

void TfrmTrim::SeekTo(std::int64_t microseconds) {
  // Seeks are clamped to the file: SeekTo(-500,000) goes to 0. PreviewDrag is cleared even when no
  // seek happens, so the thumb follows playback again.
  if (Loaded && !Stopped) Player->Seek(std::clamp<std::int64_t>(microseconds, 0, Duration), false);
  PreviewDrag = false;
}

void TfrmTrim::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    // Space toggles according to Paused. Comma pauses and goes back by the last frame step, and
    // Period steps forward one frame.
    case Qt::Key_Space: Paused ? Play() : Pause(); break;
    case Qt::Key_Left: SeekTo(Pts - kSecond); break;
    case Qt::Key_Right: SeekTo(Pts + kSecond); break;
    case Qt::Key_Comma: Pause(); SeekTo(Pts - FrameStep); break;
    case Qt::Key_Period: NextFrame(); break;
    case Qt::Key_I: MarkIn(); break;
    case Qt::Key_O: MarkOut(); break;
    default: QDialog::keyPressEvent(event);
  }
}

void TfrmTrim::Store() {
  // TrimStoreOf turns the selected seconds into the item's start and length.
  const TTrimStore store = TrimStoreOf(Selection(), trcPosition->DurationSeconds());
  Item->TrimStart = store.TrimStart;
  Item->TrimLength = store.TrimLength;
}

void TfrmTrim::done(int result) {
  // Every close, whether OK, Cancel or Escape, passes through here, so the player is closed
  // whenever the dialog finishes.
  Player->Close();
  Stopped = true;
  QDialog::done(result);
}

}  // namespace quib
