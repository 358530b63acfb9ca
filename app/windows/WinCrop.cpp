// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/WinCrop.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/core/ProgressText.h"
#include "app/core/TimeLabel.h"
#include "app/windows/NamedControls.h"

namespace quib {
namespace {

// Microseconds per second, the unit of every player time in this dialog.
constexpr std::int64_t kSecond = 1000000;
const QSize kAreaSize(360, 288);

}  // namespace

const QColor TfrmCrop::kAreaColor(166, 202, 240);

// The player is owned by the dialog. Its frames reach imgPreview through the Frame callback, and
// Timer1 redraws both pictures every 100 ms once Load starts it. BindPlayer and BuildTransport run
// before LoadVolume, which needs both the player and trcVolume.
TfrmCrop::TfrmCrop(std::unique_ptr<TEditorPlayer> player, std::function<TSettingsStore()> settings,
                   QWidget* parent)
    : QDialog(parent), Player(std::move(player)), Settings(std::move(settings)) {
  setWindowTitle("Crop");
  imgPreview = new TFittedPicture(kAreaColor, this);
  imgPreview->setObjectName("imgPreview");
  imgPreview->setFixedSize(kAreaSize);
  // The tracker is a child covering all of imgPreview; Load limits it to the area the video fills.
  RectTracker = new TRectTracker(imgPreview);
  RectTracker->setObjectName("RectTracker");
  RectTracker->setGeometry(imgPreview->rect());
  imgOutput = new TFittedPicture(kAreaColor, this);
  imgOutput->setObjectName("imgOutput");
  imgOutput->setFixedSize(kAreaSize);
  pan1 = new TPlayerPanel(this);
  pan1->setObjectName("pan1");
  // The hidden panel only supplies a host window and device size to Player->Open.
  pan1->hide();

  pageEdit = new QTabWidget(this);
  pageEdit->setObjectName("pageEdit");
  pageEdit->addTab(BuildCropPage(), "Crop");
  pageEdit->addTab(BuildEffectPage(), "Effect");
  pageEdit->setCurrentIndex(1);

  btnDefault = new QPushButton("&Default", this);
  btnOk = new QPushButton("Ok", this);
  btnOk->setObjectName("btnOk");
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  connect(btnDefault, &QPushButton::clicked, this, &TfrmCrop::ResetCrop);
  connect(btnOk, &QPushButton::clicked, this, [this] {
    // Loaded is false when the file failed to open, so Ok then leaves the item untouched.
    if (Loaded) StoreInto(*Item);
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* areas = new QHBoxLayout;
  areas->addWidget(imgPreview);
  areas->addWidget(imgOutput);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnDefault);
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(areas);
  layout->addWidget(BuildTransport());
  layout->addWidget(pageEdit);
  layout->addLayout(buttons);
  layout->addWidget(BuildHiddenControls());

  connect(RectTracker, &TRectTracker::Changed, this, &TfrmCrop::TrackerChanged);
  Timer1.setInterval(100);
  connect(&Timer1, &QTimer::timeout, this, &TfrmCrop::Redraw);
  BindPlayer();
  LoadVolume();
}

TfrmCrop::~TfrmCrop() { Player->Close(); }

QSpinBox* TfrmCrop::AddMargin(QGridLayout* grid, int row, const QString& caption, const char* name) {
  auto* spin = new QSpinBox(this);
  spin->setObjectName(name);
  spin->setRange(0, 10000);
  // The value can change only through the arrows, so MarginChanged sees one step at a time.
  spin->findChild<QLineEdit*>()->setReadOnly(true);  // arrows only
  // The margins fill two per grid row: 0 Up at (0,0-1), 1 Down at (0,2-3), 2 Left at (1,0-1), 3
  // Right at (1,2-3).
  grid->addWidget(new QLabel(caption, this), row / 2, row % 2 * 2);
  grid->addWidget(spin, row / 2, row % 2 * 2 + 1);
  return spin;
}

QWidget* TfrmCrop::BuildCropPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  spedUp = AddMargin(grid, 0, "Up:", "spedUp");
  spedDown = AddMargin(grid, 1, "Down:", "spedDown");
  spedLeft = AddMargin(grid, 2, "Left:", "spedLeft");
  spedRight = AddMargin(grid, 3, "Right:", "spedRight");
  btnCropReset = new QPushButton("Reset", page);
  btnCropReset->setObjectName("btnCropReset");
  grid->addWidget(btnCropReset, 2, 3, Qt::AlignRight);
  connect(btnCropReset, &QPushButton::clicked, this, &TfrmCrop::ResetCrop);
  // Each spin passes its own Prev field, so MarginChanged can put back a rejected step.
  connect(spedUp, &QSpinBox::valueChanged, this, [this] { MarginChanged(spedUp, PrevUp); });
  connect(spedDown, &QSpinBox::valueChanged, this, [this] { MarginChanged(spedDown, PrevDown); });
  connect(spedLeft, &QSpinBox::valueChanged, this, [this] { MarginChanged(spedLeft, PrevLeft); });
  connect(spedRight, &QSpinBox::valueChanged, this, [this] { MarginChanged(spedRight, PrevRight); });
  return page;
}

TfrmCrop::TEffect TfrmCrop::AddEffect(QGridLayout* grid, const QString& caption, const char* name, int low,
                                      int high) {
  // New effects go into the next free row, so they stack in call order.
  const int row = grid->rowCount();
  TEffect effect{new QSlider(Qt::Horizontal, this), new QSpinBox(this)};
  effect.Bar->setObjectName(QString("trc") + name);
  effect.Spin->setObjectName(QString("spedt") + name);
  effect.Bar->setRange(low, high);
  effect.Spin->setRange(low, high);
  // The slider and the spin mirror each other, and Qt's setValue emits nothing when the value is
  // unchanged, so the pair settles. Only the spin triggers a redraw.
  connect(effect.Bar, &QSlider::valueChanged, effect.Spin, &QSpinBox::setValue);
  connect(effect.Spin, &QSpinBox::valueChanged, effect.Bar, &QSlider::setValue);
  connect(effect.Spin, &QSpinBox::valueChanged, this, &TfrmCrop::Redraw);
  grid->addWidget(new QLabel(caption, this), row, 0);
  grid->addWidget(effect.Bar, row, 1);
  grid->addWidget(effect.Spin, row, 2);
  return effect;
}

QWidget* TfrmCrop::BuildEffectPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout(page);
  Brightness = AddEffect(grid, "Brightness:", "Brightness", 0, 512);
  Contrast = AddEffect(grid, "Contrast:", "Contrast", -100, 100);
  Saturation = AddEffect(grid, "Saturation:", "Saturation", 0, 512);
  Exposure = AddEffect(grid, "Exposure:", "Exposure", -255, 512);
  btnEffectReset = new QPushButton("Reset", page);
  btnEffectReset->setObjectName("btnEffectReset");
  grid->addWidget(btnEffectReset, grid->rowCount(), 2);
  connect(btnEffectReset, &QPushButton::clicked, this, &TfrmCrop::ResetEffect);
  // The effects start neutral; Load replaces them with the item's values.
  SetColors(kNeutralColors);
  return page;
}

QWidget* TfrmCrop::BuildTransport() {
  // The bar has mute and volume but no Stop and no extra controls.
  Transport = new TPlayerBar("imgbtnPause", TPlayerBar::pbVolume, {}, this);
  imgbtnPlay = Transport->imgbtnPlay, imgbtnPause = Transport->imgbtnPause, imgbtnMute = Transport->imgbtnMute;
  trcPreview = Transport->trcPreview, trcVolume = Transport->trcVolume;
  connect(imgbtnPlay, &QToolButton::clicked, this, &TfrmCrop::Play);
  connect(imgbtnPause, &QToolButton::clicked, this, &TfrmCrop::Pause);
  connect(trcPreview, &TTrackBar2::ThumbReleased, this,
          [this] { Player->Seek(std::int64_t(trcPreview->PositionL()) * kSecond, false); });
  connect(trcVolume, &TTrackBar2::Changed, this, [this] {
    Player->SetVolume(trcVolume->PositionL());
    Settings().SetVolume(trcVolume->PositionL());
  });
  connect(imgbtnMute, &QToolButton::pressed, this, [this] {
    // Tag 1 means currently muted, so a press flips the state. The setting is written first, and
    // LoadVolume then applies it to the button, the bar and the player.
    const bool muted = imgbtnMute->property("tag").toInt() != 1;
    Settings().SetMute(muted);
    LoadVolume();
  });
  return Transport;
}

QWidget* TfrmCrop::BuildHiddenControls() {
  auto* box = new QWidget(this);
  // The box is hidden, but Load and StoreInto still use cmbZoom, Load enables the tick boxes, and
  // ResetEffect clears them.
  cmbZoom = new QComboBox(box);
  cmbZoom->setObjectName("cmbZoom");
  cmbZoom->addItems({"Full screen", "Letterbox"});
  auto* trcAutoAdjust = new QSlider(Qt::Horizontal, box);
  trcAutoAdjust->setObjectName("trcAutoAdjust");
  auto* spedAutoAdjust = new QSpinBox(box);
  spedAutoAdjust->setObjectName("spedAutoAdjust");
  trcAutoAdjust->setRange(0, 10);
  spedAutoAdjust->setRange(0, 10);
  connect(trcAutoAdjust, &QSlider::valueChanged, spedAutoAdjust, &QSpinBox::setValue);
  connect(spedAutoAdjust, &QSpinBox::valueChanged, trcAutoAdjust, &QSlider::setValue);
  auto* rbAudioAdjust = new QRadioButton("Audio adjust", box);
  rbAudioAdjust->setObjectName("rbAudioAdjust");
  chkProcessText = new QCheckBox("Process  Added Text", box);
  chkProcessText->setObjectName("chkProcessText");
  chkProcessImage = new QCheckBox("Process  Added Image", box);
  chkProcessImage->setObjectName("chkProcessImage");
  lblFileName = new QLabel(box);
  lblFileName->setObjectName("lblFileName");
  LayOutRow(box, {cmbZoom, new QLabel("Auto adjust", box), trcAutoAdjust, spedAutoAdjust, rbAudioAdjust,
                  chkProcessText, chkProcessImage, lblFileName});
  box->hide();
  return box;
}

// The whole name when it is short, else its start, ".." and the extension, and two spaces.
void TfrmCrop::ShowFileName(const std::string& fileName) {
  const std::string shown = ShortCaption(fileName);
  // The two spaces are added only when ShortCaption shortened the name.
  lblFileName->setText(QString::fromStdString(shown == fileName ? shown : shown + "  "));
}

void TfrmCrop::LoadVolume() {
  const TSettingsStore settings = Settings();
  // Blocking the bar's signals keeps its Changed handler from writing the loaded volume back to
  // the settings.
  const QSignalBlocker quiet(trcVolume);
  trcVolume->SetPositionL(settings.Volume());
  const bool muted = settings.Mute() == 1;
  ShowMuted(imgbtnMute, muted);
  Player->SetVolume(trcVolume->PositionL());
  Player->SetMute(muted);
}

void TfrmCrop::BindPlayer() {
  Player->FileOpened = [this](std::int64_t duration, int, int) {
    Duration = duration;
    Transport->ShowDuration(duration);
    // The range is the duration in whole rounded seconds, matching the seconds-based seek.
    trcPreview->SetRange(0, static_cast<int>(RoundedSeconds(duration)));
    trcPreview->SetPositionL(0);
  };
  Player->Position = [this](std::int64_t pts) {
    Transport->ShowTime(pts);
    // Blocking the bar's signals keeps a move caused by the player from raising any of the bar's
    // signals.
    const QSignalBlocker quiet(trcPreview);
    trcPreview->SetPositionL(static_cast<int>(pts / kSecond));
  };
  Player->State = [this](TEditorPlayState state) {
    if (state == TEditorPlayState::Pause) Paused = true;
    if (state == TEditorPlayState::Stop || state == TEditorPlayState::End) {
      Stopped = true;
      imgbtnPause->setEnabled(false);
    }
    // At the end, the player is rewound to 0 and paused, and Play is enabled again.
    if (state != TEditorPlayState::End) return;
    imgbtnPlay->setEnabled(true);
    Player->Seek(0, false);
    Player->Pause();
  };
  Player->Frame = [this](const QImage& frame, std::int64_t pts) {
    // Frames are dropped once stopped. FrameStep is the gap between successive pts values and is
    // kept when pts does not advance, as after a backward seek. For example, frames at 1000000 and
    // 1040000 give 40000 µs, which the comma key steps back.
    if (Stopped) return;
    FrameStep = pts > Pts ? pts - Pts : FrameStep;
    Pts = pts;
    LastFrame = frame;
  };
}

bool TfrmCrop::Load(TlvFilesRecord& item) {
  // Item is kept for Ok. Loaded stays false until the end, so Ok, Play and Pause ignore a dialog
  // whose file failed to open.
  Item = &item;
  Loaded = false;
  cmbZoom->setCurrentIndex(ZoomSelectorIndex(item.ZoomMode));
  if (!Player->Open(item.SourceFile, pan1->HostWindow(), pan1->DeviceSize())) {
    imgbtnPlay->setEnabled(false);
    imgbtnPause->setEnabled(false);
    return false;
  }
  // After opening, the file counts as playing: Play is disabled and Pause enabled.
  Stopped = Paused = false;
  imgbtnPlay->setEnabled(false);
  imgbtnPause->setEnabled(true);
  Video = Player->VideoSize();
  // An empty video size, such as a sound-only file, disables every crop and effect control.
  const bool hasVideo = !Video.isEmpty();
  RectTracker->setVisible(hasVideo);
  for (QWidget* control : std::initializer_list<QWidget*>{RectTracker, spedUp, spedDown, spedLeft, spedRight,
                                                          Brightness.Bar, Brightness.Spin, Contrast.Bar,
                                                          Contrast.Spin, Saturation.Bar, Saturation.Spin,
                                                          Exposure.Bar, Exposure.Spin, chkProcessText,
                                                          chkProcessImage})
    control->setEnabled(hasVideo);
  if (hasVideo) {
    // A black picture at the video size lets Redraw show something before the first frame arrives.
    LastFrame = QImage(Video, QImage::Format_BGR888);
    LastFrame.fill(Qt::black);
    // View is where the video sits inside imgPreview. The tracker is held inside it, and the
    // item's stored view margins are placed within it.
    View = imgPreview->ViewOf(Video);
    RectTracker->SetBounds(View);
    PlaceRectangle({item.CropTopView, item.CropBottomView, item.CropLeftView, item.CropRightView});
  } else {
    View = QRect();
    PlaceRectangle({});
  }
  SetColors({item.Brightness, item.Contrast, item.Saturation, item.Exposure});
  ShowFileName(item.SourceFile);
  Loaded = true;
  Timer1.start();
  Redraw();
  return true;
}

int TfrmCrop::Execute(TlvFilesRecord& item) {
  // The dialog runs even when Load fails; with Loaded false, Ok then stores nothing.
  Load(item);
  return exec();
}

void TfrmCrop::PlaceRectangle(const TCropMargins& margins) {
  // ShowingMargins makes MarginChanged ignore these settings. The Prev fields then take what the
  // spins actually hold after clamping to 0..10000.
  ShowingMargins = true;
  spedUp->setValue(margins.Up);
  spedDown->setValue(margins.Down);
  spedLeft->setValue(margins.Left);
  spedRight->setValue(margins.Right);
  ShowingMargins = false;
  PrevUp = spedUp->value(), PrevDown = spedDown->value();
  PrevLeft = spedLeft->value(), PrevRight = spedRight->value();
  RectTracker->SetRect(View.isEmpty() ? QRect() : RectOfMargins(View, ViewMarginsNow()));
}

TCropMargins TfrmCrop::ViewMarginsNow() const {
  return {spedUp->value(), spedDown->value(), spedLeft->value(), spedRight->value()};
}

TCropMargins TfrmCrop::VideoMarginsNow() const {
  // Without a view, the video margins are zero.
  if (View.isEmpty()) return {};
  return VideoMargins(ViewMarginsNow(), Video, View.size());
}

TColorValues TfrmCrop::ColorsNow() const {
  return {Brightness.Spin->value(), Contrast.Spin->value(), Saturation.Spin->value(), Exposure.Spin->value()};
}

void TfrmCrop::TrackerChanged() {
  // A drag gives new margins measured from View's edges. These go to the spins, and the rectangle
  // is rebuilt from them.
  PlaceRectangle(ViewMargins(RectTracker->Rect(), View));
  Redraw();
}

void TfrmCrop::MarginChanged(QSpinBox* spin, int& previous) {
  if (ShowingMargins) return;
  // Up and Down are judged against the rectangle's height, Left and Right against its width. A
  // rejected value is put back to the previous one with the spin's signals blocked, so the restore
  // is not judged again.
  const bool vertical = spin == spedUp || spin == spedDown;
  const QRect rect = RectTracker->Rect();
  const std::optional<int> accepted = AcceptedMargin(vertical ? rect.height() : rect.width(), previous, spin->value());
  if (!accepted) {
    const QSignalBlocker quiet(spin);
    spin->setValue(previous);
    return;
  }
  // An accepted value rebuilds the rectangle and refreshes every Prev field.
  PlaceRectangle(ViewMarginsNow());
  Redraw();
}

void TfrmCrop::ResetCrop() {
  PlaceRectangle({});
  Redraw();
}

void TfrmCrop::SetColors(const TColorValues& colors) {
  // Setting the spins also moves their sliders and triggers a redraw through the connections made
  // in AddEffect.
  Brightness.Spin->setValue(colors.Brightness);
  Contrast.Spin->setValue(colors.Contrast);
  Saturation.Spin->setValue(colors.Saturation);
  Exposure.Spin->setValue(colors.Exposure);
}

void TfrmCrop::ResetEffect() {
  SetColors(kNeutralColors);
  chkProcessText->setChecked(false);
  chkProcessImage->setChecked(false);
}

void TfrmCrop::Redraw() {
  // Nothing is drawn before Load has supplied a picture.
  if (LastFrame.isNull()) return;
  imgPreview->SetPicture(LastFrame);
  // The left area shows the frame as it is; the right one shows it cropped by the video margins
  // and adjusted by the colour values.
  imgOutput->SetPicture(CropPreviewPicture(LastFrame, VideoMarginsNow(), ColorsNow()));
}

void TfrmCrop::Play() {
  // Play acts only from a pause and only after a successful Load.
  if (!Paused || !Loaded) return;
  Paused = Stopped = false;
  imgbtnPlay->setEnabled(false);
  imgbtnPause->setEnabled(true);
  if (Player->Paused()) Player->Resume();
}

void TfrmCrop::Pause() {
  if (Paused || !Loaded) return;
  if (!Player->Paused()) Player->Pause();
  Paused = true;
  imgbtnPlay->setEnabled(true);
  imgbtnPause->setEnabled(false);
}

void TfrmCrop::SeekBy(std::int64_t microseconds) {
  // Seeks relative to the last frame's pts and never before 0; for example, Left at pts 500000
  // seeks to 0.
  if (Loaded) Player->Seek(std::max<std::int64_t>(0, Pts + microseconds), false);
}

void TfrmCrop::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space: Paused ? Play() : Pause(); break;
    case Qt::Key_Left: SeekBy(-kSecond); break;
    case Qt::Key_Right: SeekBy(kSecond); break;
    // Comma pauses, then steps back by one measured frame gap.
    case Qt::Key_Comma: Pause(); SeekBy(-FrameStep); break;
    // Period pauses, then asks the player for one step.
    case Qt::Key_Period: Pause(); Player->Step(); break;
    default: QDialog::keyPressEvent(event);
  }
}

void TfrmCrop::StoreInto(TlvFilesRecord& item) const {
  // Both the view margins, used to place the rectangle next time, and the video margins are
  // stored. The zoom mode is worked out from the selector and the item's current mode.
  const TCropMargins view = ViewMarginsNow();
  item.CropTopView = view.Up, item.CropBottomView = view.Down;
  item.CropLeftView = view.Left, item.CropRightView = view.Right;
  const TCropMargins video = VideoMarginsNow();
  item.CropTop = video.Up, item.CropBottom = video.Down, item.CropLeft = video.Left, item.CropRight = video.Right;
  item.ZoomMode = ZoomModeAfterCrop(cmbZoom->currentIndex(), item.ZoomMode);
  const TColorValues colors = ColorsNow();
  item.Brightness = colors.Brightness, item.Contrast = colors.Contrast;
  item.Saturation = colors.Saturation, item.Exposure = colors.Exposure;
}

void TfrmCrop::done(int result) {
  // Ok, Cancel and Escape all pass through here. Frames are ignored from this point, and the
  // player is let go before the dialog closes.
  Timer1.stop();
  Stopped = true;
  Player->Close();
  QDialog::done(result);
}

}  // namespace quib
