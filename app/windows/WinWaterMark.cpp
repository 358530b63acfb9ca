// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/WinWaterMark.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/PictureFile.h"
#include "app/core/TextLayer.h"
#include "app/core/TimeLabel.h"
#include "app/windows/NamedControls.h"
#include "engine/runtime/EngineError.h"

namespace quib {
namespace {

// The colour lists: the standard colours in their usual order.
const QColor kColors[] = {Qt::black, QColor(128, 0, 0), QColor(0, 128, 0), QColor(128, 128, 0),
                          QColor(0, 0, 128), QColor(128, 0, 128), QColor(0, 128, 128), QColor(128, 128, 128),
                          QColor(192, 192, 192), Qt::red, Qt::green, Qt::yellow, Qt::blue, Qt::magenta,
                          Qt::cyan, Qt::white};
// Runs a dialog in which text and picture watermarks are placed over the source's frames. FItems,
// the rows of lsbox and the layers of ImgView are parallel lists that share one index, so each
// add, delete and move changes all three, and Selected() indexes all of them. The player uses the
// hidden pan1 only as a host. Its Frame callback sends each frame to ShowFrame, which shows it in
// ImgView with the crop frame and with each layer's visibility for that second. The property
// controls edit the selected item, and Showing is set while ListClicked loads an item into them,
// so their change handlers return without writing back. OK turns FItems into the item's
// WaterMarks, but only after a successful Load.
const char* const kColorNames[] = {"Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray",
                                   "Silver", "Red", "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White"};
// The font size list holds every size from 7 to 70, so an entry's index is its size minus 7:
// kNewSize, index 19, is size 26.
constexpr int kFirstSize = 7, kLastSize = 70;
// The starting entries: the colour values are indexes into kColors, and the alpha is the
// transparency slider's first value on its 0 to 255 range.
constexpr int kNewFontColor = 12, kNewBackColor = 2, kNewSize = 19, kNewAlpha = 125;
const QColor kCropFrame(0, 128, 0);
constexpr std::int64_t kSecond = 1000000;
// The page the Help button opens through the desktop service.
constexpr char kHelpPage[] = "https://www.quibvidira.com/help/watermark/";

QComboBox* ColorBox(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  // Adds sixteen entries in kColors order, each with a 12×12 swatch, so a box's index equals the
  // kColors index that ChosenFont and ListClicked rely on.
  for (int i = 0; i < 16; ++i) {
    QPixmap swatch(12, 12);
    swatch.fill(kColors[i]);
    box->addItem(QIcon(swatch), kColorNames[i]);
  }
  return box;
}

std::pair<QSlider*, QSpinBox*> Bar(const char* bar, const char* edit, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(bar);
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(edit);
  // The slider and spin box follow each other both ways, and the spin box takes the slider's
  // range. Qt emits valueChanged only on a real change, so the pair does not loop.
  QObject::connect(slider, &QSlider::rangeChanged, spin, &QSpinBox::setRange);
  QObject::connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
  QObject::connect(spin, &QSpinBox::valueChanged, slider, &QSlider::setValue);
  return {slider, spin};
}

}  // namespace

TfrmWaterMark::TfrmWaterMark(std::unique_ptr<TEditorPlayer> player, std::function<TSettingsStore()> settings,
                             const TMainServices& services, QWidget* parent)
    : QDialog(parent), Player(std::move(player)), Settings(std::move(settings)), Services(services) {
  setWindowTitle("Water Mark");
  ImgView = new TLayerView(this);
  ImgView->setObjectName("ImgView");
  ImgView->setMinimumSize(480, 320);
  // pan1 is never shown. Only its window handle and size are given to the player, and frames are
  // drawn in ImgView.
  pan1 = new TPlayerPanel(this);
  pan1->hide();
  btnOk = NamedButton("Ok", "btnOk", this);
  btnCancel = NamedButton("Cancel", "btnCancel", this);
  auto* btnHelp = NamedButton("&Help", "btnHelp", this);
  connect(btnHelp, &QPushButton::clicked, this, [this] { Services.Desktop.OpenAddress(kHelpPage); });
  connect(btnOk, &QPushButton::clicked, this, [this] {
    // When the file failed to load, the item's watermarks stay as they were.
    if (Loaded) Item->WaterMarks = WmRecsOf(FItems);
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* left = new QVBoxLayout;
  left->addWidget(ImgView, 1);
  left->addWidget(BuildTransport());
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addWidget(BuildList());
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnHelp);
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(BuildProperties());
  layout->addLayout(buttons);

  connect(ImgView, &TLayerView::Pressed, this, [this](int layer) {
    // A press outside every layer reports -1 and changes nothing.
    if (layer >= 0) lsbox->setCurrentRow(layer);
  });
  connect(ImgView, &TLayerView::LayerMoved, this, [this](int layer) {
    // A dragged layer's new place goes into its item, and ListClicked updates the position boxes.
    FItems[layer].Location = ImgView->LayerLocation(layer);
    ListClicked();
  });
  BindPlayer();
  // With no items yet, the property controls start disabled.
  EnableProperties();
}

TfrmWaterMark::~TfrmWaterMark() { Player->Close(); }

QWidget* TfrmWaterMark::BuildList() {
  auto* box = new QWidget(this);
  lsbox = new QListWidget(box);
  lsbox->setObjectName("lsbox");
  lsbox->setTextElideMode(Qt::ElideRight);
  // The editor is a child of the list's viewport, so it can be laid over a row.
  edt1 = new QLineEdit(lsbox->viewport());
  edt1->setObjectName("edt1");
  edt1->hide();
  btnAddText = NamedButton("Add Text", "btnAddText", box);
  btnAddImage = NamedButton("Add Image", "btnAddImage", box);
  btnDelete = NamedButton("Delete", "btnDelete", box);
  btnUp = NamedButton("Up", "btnUp", box);
  btnDown = NamedButton("Down", "btnDown", box);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(lsbox, 0, 0, 1, 2);
  grid->addWidget(btnAddText, 1, 0);
  grid->addWidget(btnAddImage, 1, 1);
  grid->addWidget(btnUp, 2, 0);
  grid->addWidget(btnDown, 2, 1);
  grid->addWidget(btnDelete, 3, 0, 1, 2);
  box->setFixedWidth(240);
  connect(btnAddText, &QPushButton::clicked, this, &TfrmWaterMark::AddText);
  connect(btnAddImage, &QPushButton::clicked, this, &TfrmWaterMark::AddImage);
  connect(btnDelete, &QPushButton::clicked, this, &TfrmWaterMark::DeleteSelected);
  connect(btnUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
  connect(btnDown, &QPushButton::clicked, this, [this] { MoveSelected(1); });
  connect(lsbox, &QListWidget::currentRowChanged, this, &TfrmWaterMark::ListClicked);
  connect(lsbox, &QListWidget::itemDoubleClicked, this, &TfrmWaterMark::EditInPlace);
  connect(edt1, &QLineEdit::textEdited, this, [this](const QString& text) {
    // Each keystroke renames the row, sets the item's text and renders its layer again.
    if (Selected() < 0) return;
    lsbox->currentItem()->setText(text);
    FItems[Selected()].Values.Text = text.toStdString();
    RedrawText();
  });
  connect(edt1, &QLineEdit::editingFinished, edt1, &QWidget::hide);
  return box;
}

QWidget* TfrmWaterMark::BuildProperties() {
  auto* box = new QWidget(this);
  std::tie(trcTextHoriz, edtTextHoriz) = Bar("trcTextHoriz", "edtTextHoriz", box);
  std::tie(trcTextVert, edtTextVert) = Bar("trcTextVert", "edtTextVert", box);
  std::tie(trcTextTran, edtTextTran) = Bar("trcTextTran", "edtTextTran", box);
  // Alpha runs from 0 to 255, and the spin box takes this range through the link set up in Bar.
  trcTextTran->setRange(0, 255);
  trcTextTran->setValue(kNewAlpha);
  trcRange = new TTrackBar2(box);
  trcRange->setObjectName("trcRange");
  // Uses two thumbs: the left one is the start second and the right one the end second.
  trcRange->SetOneThumb(false);
  edtStart = new TSecondsEdit(box);
  edtStart->setObjectName("edtStart");
  edtEnd = new TSecondsEdit(box);
  edtEnd->setObjectName("edtEnd");
  rb1 = new QRadioButton("Background color", box);
  rb1->setObjectName("rb1");
  rb2 = new QRadioButton("Transparent", box);
  rb2->setObjectName("rb2");
  rb1->setChecked(true);
  suiColorBoxbackground = ColorBox("suiColorBoxbackground", box);
  suiColorBoxbackground->setCurrentIndex(kNewBackColor);
  suiColorBoxcmb = ColorBox("suiColorBoxcmb", box);
  suiColorBoxcmb->setCurrentIndex(kNewFontColor);
  suiFontCmb = new QFontComboBox(box);
  suiFontCmb->setObjectName("suiFontCmb");
  suiFontSizeCmb = new QComboBox(box);
  suiFontSizeCmb->setObjectName("suiFontSizeCmb");
  for (int size = kFirstSize; size <= kLastSize; ++size) suiFontSizeCmb->addItem(QString::number(size));
  suiFontSizeCmb->setCurrentIndex(kNewSize);
  suiChkBold = new QCheckBox("Bold", box);
  suiChkItalic = new QCheckBox("Italic", box);
  suiChkUnderline = new QCheckBox("Underline", box);
  suiChkStrikeOut = new QCheckBox("Strikeout", box);

  auto* placing = new QGridLayout;
  placing->addWidget(new QLabel("Horizontal Position:", box), 0, 0);
  placing->addWidget(trcTextHoriz, 0, 1);
  placing->addWidget(edtTextHoriz, 0, 2);
  placing->addWidget(new QLabel("Vertical Position:", box), 1, 0);
  placing->addWidget(trcTextVert, 1, 1);
  placing->addWidget(edtTextVert, 1, 2);
  placing->addWidget(new QLabel("Transparency:", box), 2, 0);
  placing->addWidget(trcTextTran, 2, 1);
  placing->addWidget(edtTextTran, 2, 2);
  placing->addWidget(new QLabel("Set the period of time when a watermark will be\nshow in the video", box), 3, 0,
                     1, 3);
  placing->addWidget(trcRange, 4, 0, 1, 3);
  auto* times = new QHBoxLayout;
  times->addWidget(new QLabel("Start time:", box));
  times->addWidget(edtStart);
  times->addStretch();
  times->addWidget(new QLabel("End Time:", box));
  times->addWidget(edtEnd);
  placing->addLayout(times, 5, 0, 1, 3);

  auto* background = new QGroupBox("Font background color", box);
  auto* backgroundRow = new QHBoxLayout(background);
  backgroundRow->addWidget(rb1);
  backgroundRow->addWidget(suiColorBoxbackground);
  backgroundRow->addWidget(rb2);
  auto* font = new QGridLayout;
  font->addWidget(new QLabel("Font:", box), 0, 0);
  font->addWidget(suiFontCmb, 0, 1, 1, 3);
  font->addWidget(new QLabel("Font Size:", box), 1, 0);
  font->addWidget(suiFontSizeCmb, 1, 1);
  font->addWidget(new QLabel("Font Color:", box), 1, 2);
  font->addWidget(suiColorBoxcmb, 1, 3);
  font->addWidget(suiChkBold, 2, 0);
  font->addWidget(suiChkItalic, 2, 1);
  font->addWidget(suiChkUnderline, 2, 2);
  font->addWidget(suiChkStrikeOut, 2, 3);
  font->addWidget(background, 3, 0, 1, 4);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addLayout(placing, 1);
  row->addLayout(font, 1);

  // EnableProperties enables or disables these controls all together.
  Properties = {trcTextHoriz, edtTextHoriz, trcTextVert, edtTextVert, trcTextTran, edtTextTran, trcRange,
                edtStart, edtEnd, rb1, rb2, suiColorBoxbackground, suiColorBoxcmb, suiFontCmb, suiFontSizeCmb, suiChkBold,
                suiChkItalic, suiChkUnderline, suiChkStrikeOut};
  for (QSpinBox* spin : {edtTextHoriz, edtTextVert})
    connect(spin, &QSpinBox::valueChanged, this, &TfrmWaterMark::PositionChanged);
  connect(edtTextTran, &QSpinBox::valueChanged, this, [this](int alpha) {
    if (Showing || Selected() < 0) return;
    FItems[Selected()].Alpha = alpha;
    ImgView->SetLayerAlpha(Selected(), alpha);
  });
  connect(trcRange, &TTrackBar2::Changed, this, &TfrmWaterMark::RangeChanged);
  // A thumb that cannot move (the start at the end) puts the box back.
  connect(edtStart, &QSpinBox::valueChanged, this, [this](int seconds) {
    trcRange->SetPositionL(seconds);
    RangeChanged();
  });
  connect(edtEnd, &QSpinBox::valueChanged, this, [this](int seconds) {
    trcRange->SetPositionR(seconds);
    RangeChanged();
  });
  connect(rb1, &QRadioButton::toggled, this, [this](bool on) {
    // rb1 and rb2 share a parent, so they exclude each other, and this one handler stores the
    // choice for both. The colour box is usable only while rb1 is on and items exist.
    suiColorBoxbackground->setEnabled(on && !FItems.empty());
    if (Showing || Selected() < 0) return;
    FItems[Selected()].Values.BackColorOn = on;
    RedrawText();
  });
  connect(suiColorBoxbackground, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (Showing || Selected() < 0) return;
    FItems[Selected()].Values.BackColor = kColors[i];
    RedrawText();
  });
  for (QWidget* control : std::initializer_list<QWidget*>{suiColorBoxcmb, suiFontCmb, suiFontSizeCmb})
    connect(static_cast<QComboBox*>(control), &QComboBox::currentIndexChanged, this, [this] {
      if (Showing || Selected() < 0) return;
      const unsigned style = FItems[Selected()].Values.Font.Style;
      FItems[Selected()].Values.Font = ChosenFont();
      FItems[Selected()].Values.Font.Style = style;
      RedrawText();
    });
  for (const auto& [box_, bit] : StyleBoxes())
    connect(box_, &QCheckBox::toggled, this, [this, bit = bit](bool on) { SetFontStyle(bit, on); });
  return box;
}

QWidget* TfrmWaterMark::BuildTransport() {
  Transport = new TPlayerBar("imgbtnpause", 0, {}, this);
  imgbtnPlay = Transport->imgbtnPlay, imgbtnpause = Transport->imgbtnPause, trcPreview = Transport->trcPreview;
  connect(imgbtnPlay, &QToolButton::clicked, this, [this] {
    if (!Loaded) return;
    Player->Resume();
    imgbtnPlay->setEnabled(false);
    imgbtnpause->setEnabled(true);
  });
  connect(imgbtnpause, &QToolButton::clicked, this, [this] {
    if (!Loaded) return;
    Player->Pause();
    imgbtnPlay->setEnabled(true);
    imgbtnpause->setEnabled(false);
  });
  connect(trcPreview, &TTrackBar2::ThumbReleased, this, [this] {
    // Seeks to the second under the released thumb.
    if (Loaded) Player->Seek(std::int64_t(trcPreview->PositionL()) * kSecond, false);
  });
  return Transport;
}

void TfrmWaterMark::BindPlayer() {
  Player->FileOpened = [this](std::int64_t duration, int width, int height) { FileOpened(duration, width, height); };
  Player->Frame = [this](const QImage& frame, std::int64_t pts) { ShowFrame(frame, pts); };
  Player->State = [this](TEditorPlayState state) {
    // At the end the file rewinds to the start and pauses, and Play is enabled again.
    if (state != TEditorPlayState::End) return;
    trcPreview->SetPositionL(0);
    Player->Seek(0, false);
    Player->Pause();
    imgbtnPlay->setEnabled(true);
    imgbtnpause->setEnabled(false);
  };
}

bool TfrmWaterMark::Load(TlvFilesRecord& item) {
  Item = &item;
  Loaded = false;
  if (!Player->Open(item.SourceFile, pan1->HostWindow(), pan1->DeviceSize())) {
    imgbtnPlay->setEnabled(true);
    imgbtnpause->setEnabled(false);
    return false;
  }
  imgbtnPlay->setEnabled(false);
  imgbtnpause->setEnabled(true);
  Loaded = true;
  return true;
}

int TfrmWaterMark::Execute(TlvFilesRecord& item) {
  // The dialog opens even when Load fails. Play then stays enabled, and OK leaves the watermarks
  // untouched.
  Load(item);
  return exec();
}

void TfrmWaterMark::FileOpened(std::int64_t duration, int width, int height) {
  Duration = duration;
  Frame = QSize(width, height);
  Transport->ShowDuration(duration);
  // The range bar uses whole seconds, rounded down, while the preview bar uses RoundedSeconds. For
  // example, a duration of 10,600,000 µs gives a range maximum of 10.
  trcRange->SetRange(0, static_cast<int>(duration / kSecond));
  trcRange->SetPositionL(0);
  trcRange->SetPositionR(trcRange->Maximum());
  edtStart->setRange(0, trcRange->Maximum());
  edtEnd->setRange(0, trcRange->Maximum());
  trcPreview->SetRange(0, static_cast<int>(RoundedSeconds(duration)));
  // The position sliders span the frame's width and height in pixels.
  trcTextHoriz->setRange(0, width);
  trcTextVert->setRange(0, height);
  Player->SetMute(Settings().Mute() == 1);
  // A black picture of the frame's size is shown until the first frame arrives.
  QImage black(Frame, QImage::Format_BGR888);
  black.fill(Qt::black);
  ImgView->SetPicture(black);
  ImgView->ClearLayers();
  lsbox->clear();
  FItems.clear();
  // The list is rebuilt from the item's stored watermarks at each open, so changes closed with
  // Cancel are gone the next time.
  for (const TWmRec& rec : Item->WaterMarks) {
    TWmItemRec entry = WmItemOf(rec);
    try {
      AddEntry(entry, rec.Kind == wkPicture ? LoadWatermarkPicture(rec.ImageFile) : RenderTextLayer(rec));
    } catch (const EEngineError&) {
      AddEntry(entry, QImage());  // kept, so OK stores it as it was
    }
  }
  // Selects the last entry; with no entries, row -1 leaves nothing selected.
  lsbox->setCurrentRow(lsbox->count() - 1);
  EnableProperties();
}

void TfrmWaterMark::ShowFrame(const QImage& frame, std::int64_t pts) {
  // The gap between the last two frame times, kept unchanged when a frame goes back, is the amount
  // Comma steps back by.
  FrameStep = pts > Pts ? pts - Pts : FrameStep;
  Pts = pts;
  Transport->ShowTime(pts);
  // Scales microseconds to the preview bar: pts 5,000,000 of Duration 10,000,000 with a maximum of
  // 10 puts the thumb at 5.
  if (Duration > 0) trcPreview->SetPositionL(static_cast<int>(pts * trcPreview->Maximum() / Duration));
  const std::int64_t second = WmSecondOf(pts);
  // Each layer is shown only in the seconds its item covers, as WmShownIn decides.
  for (std::size_t i = 0; i < FItems.size(); ++i)
    ImgView->SetLayerVisible(static_cast<int>(i), WmShownIn(FItems[i].Values, second));
  QImage shown = frame;
  QPainter painter(&shown);
  painter.setPen(QPen(kCropFrame, 2));
  // The crop frame is inset by the item's crop margins. On a 720-pixel-wide frame, CropLeft 8 and
  // CropRight 10 draw from x 8 to x 710.
  painter.drawRect(QRect(QPoint(Item->CropLeft, Item->CropTop),
                         QPoint(frame.width() - Item->CropRight, frame.height() - Item->CropBottom)));
  painter.end();
  ImgView->SetPicture(shown);
}

void TfrmWaterMark::AddEntry(const TWmItemRec& item, const QImage& layer) {
  FItems.push_back(item);
  const bool picture = item.Values.Kind == wkPicture;
  // A picture's row shows its file path, and a text's row shows its text.
  lsbox->addItem(QString::fromStdString(picture ? item.Values.ImageFile : item.Values.Text));
  ImgView->AddLayer(layer, item.Location, item.Alpha);
}

std::array<std::pair<QCheckBox*, unsigned>, 4> TfrmWaterMark::StyleBoxes() const {
  return {{{suiChkBold, fsBold}, {suiChkItalic, fsItalic}, {suiChkUnderline, fsUnderline},
           {suiChkStrikeOut, fsStrikeOut}}};
}

TWmFont TfrmWaterMark::ChosenFont() const {
  TWmFont font;
  font.Name = suiFontCmb->currentFont().family().toStdString();
  // The size is read from the entry's text, not from its index.
  font.Size = suiFontSizeCmb->currentText().toInt();
  font.Color = kColors[suiColorBoxcmb->currentIndex()];
  for (const auto& [box, bit] : StyleBoxes())
    if (box->isChecked()) font.Style |= bit;
  return font;
}

void TfrmWaterMark::AddText() {
  if (!Loaded) return;
  edt1->hide();
  const TWmFont font = ChosenFont();
  const std::string text = "Add Text";
  // New text starts as "Add Text" in the chosen font, sized to fit, centred on the picture, at the
  // transparency slider's alpha.
  TWmItemRec item = NewWmItem(wkText, QSizeF(MeasureWatermarkText(font, text)), ImgView->PictureCentre(),
                              trcTextTran->value(), Duration);
  item.Values.Text = text;
  item.Values.Font = font;
  item.Values.BackColor = kColors[suiColorBoxbackground->currentIndex()];
  AddEntry(item, RenderTextLayer(WmRecOf(item)));
  lsbox->setCurrentRow(lsbox->count() - 1);
  EnableProperties();
  // The new row opens straight in the in-place editor.
  EditInPlace();
}

void TfrmWaterMark::AddImage() {
  if (!Loaded) return;
  edt1->hide();
  const std::vector<std::string> files = Services.Dialogs.OpenFiles(this, {"Pictures (*.bmp *.png *.jpg *.jpeg)", "Bitmap files (*.bmp)"});
  // Only the first chosen file is used. A cancelled dialog, or a picture that fails to load, adds
  // nothing.
  if (files.empty()) return;
  QImage picture;
  try {
    picture = LoadWatermarkPicture(files.front());
  } catch (const EEngineError& error) {
    Services.Prompts.ShowMessage("Error", error.what(), miError);
    return;
  }
  TWmItemRec item = NewWmItem(wkPicture, QSizeF(picture.size()), ImgView->PictureCentre(), trcTextTran->value(),
                              Duration);
  item.Values.ImageFile = files.front();
  AddEntry(item, picture);
  lsbox->setCurrentRow(lsbox->count() - 1);
  EnableProperties();
}

void TfrmWaterMark::DeleteSelected() {
  const int row = Selected();
  if (row < 0) return;
  edt1->hide();
  FItems.erase(FItems.begin() + row);
  ImgView->RemoveLayer(row);
  delete lsbox->takeItem(row);
  // Selects the row above the deleted one, row 0 when the first row was deleted, and nothing when
  // the list is empty. For example, deleting row 2 of 3 selects row 1.
  lsbox->setCurrentRow(FItems.empty() ? -1 : std::max(0, row - 1));
  EnableProperties();
}

void TfrmWaterMark::MoveSelected(int step) {
  const int row = Selected();
  const int to = row + step;
  // Up on the first row or Down on the last row does nothing.
  if (row < 0 || to < 0 || to >= lsbox->count()) return;
  std::swap(FItems[row], FItems[to]);
  ImgView->MoveLayer(row, step);
  lsbox->insertItem(to, lsbox->takeItem(row));
  lsbox->setCurrentRow(to);
}

void TfrmWaterMark::ListClicked() {
  const int row = Selected();
  if (row >= static_cast<int>(FItems.size())) return;  // the list is being rearranged
  ImgView->Select(row);
  if (row < 0) return;
  const TWmItemRec& item = FItems[row];
  // While Showing is set, every handler that the setters below trigger returns before writing, so
  // loading an item into the controls does not change it.
  Showing = true;
  trcTextHoriz->setValue(static_cast<int>(std::lround(item.Location.left())));
  trcTextVert->setValue(static_cast<int>(std::lround(item.Location.top())));
  trcTextTran->setValue(item.Alpha);
  trcRange->SetPositionR(item.Values.EndSec);
  trcRange->SetPositionL(item.Values.StartSec);
  trcRange->SetPositionR(item.Values.EndSec);
  const bool text = item.Values.Kind == wkText;
  // The font and background controls apply only to text items.
  for (QWidget* w : std::initializer_list<QWidget*>{rb1, rb2, suiColorBoxbackground, suiColorBoxcmb, suiFontCmb,
                                                    suiFontSizeCmb, suiChkBold, suiChkItalic, suiChkUnderline,
                                                    suiChkStrikeOut})
    w->setEnabled(text);
  if (text) {
    const TWmFont& font = item.Values.Font;
    suiFontCmb->setCurrentFont(QFont(QString::fromStdString(font.Name)));
    suiFontSizeCmb->setCurrentText(QString::number(font.Size));
    const auto color = std::find(std::begin(kColors), std::end(kColors), font.Color);
    if (color != std::end(kColors)) suiColorBoxcmb->setCurrentIndex(int(color - std::begin(kColors)));
    const auto back = std::find(std::begin(kColors), std::end(kColors), item.Values.BackColor);
    if (back != std::end(kColors)) suiColorBoxbackground->setCurrentIndex(int(back - std::begin(kColors)));
    for (const auto& [box, bit] : StyleBoxes()) box->setChecked(font.Style & bit);
    (item.Values.BackColorOn ? rb1 : rb2)->setChecked(true);
    suiColorBoxbackground->setEnabled(item.Values.BackColorOn);
  }
  Showing = false;
  // With Showing cleared, RangeChanged sets the start and end boxes from the track bar and stores
  // its positions back into the item.
  RangeChanged();
}

void TfrmWaterMark::EditInPlace() {
  const int row = Selected();
  if (row < 0 || FItems[row].Values.Kind != wkText) return;
  const QRect entry = lsbox->visualItemRect(lsbox->item(row));
  // Fixed offsets lay the editor over the row's text inside the viewport.
  edt1->setGeometry(21, entry.top() + 2, lsbox->viewport()->width() - 25, 20);
  QFont font = edt1->font();
  font.setPointSize(11);
  edt1->setFont(font);
  edt1->setText(lsbox->item(row)->text());
  edt1->selectAll();
  edt1->show();
  edt1->setFocus();
}

void TfrmWaterMark::RedrawText() {
  const int row = Selected();
  if (row < 0 || FItems[row].Values.Kind != wkText) return;
  TWmItemRec& item = FItems[row];
  // The layer keeps its top-left corner and takes the size the new text needs in its font.
  item.Location.setSize(QSizeF(MeasureWatermarkText(item.Values.Font, item.Values.Text)));
  ImgView->SetLayerImage(row, RenderTextLayer(WmRecOf(item)), item.Location);
}

void TfrmWaterMark::SetFontStyle(unsigned bit, bool on) {
  if (Showing || Selected() < 0) return;
  unsigned& style = FItems[Selected()].Values.Font.Style;
  // Sets or clears one bit: with Bold and Italic set, turning Italic off leaves Bold.
  style = on ? style | bit : style & ~bit;
  RedrawText();
}

void TfrmWaterMark::EnableProperties() {
  const bool any = !FItems.empty();
  for (QWidget* control : Properties) control->setEnabled(any);
  // Loads the selected item into the controls whenever there is one.
  if (any) ListClicked();
}

void TfrmWaterMark::PositionChanged() {
  const int row = Selected();
  if (Showing || row < 0) return;
  QRectF location = FItems[row].Location;
  // The layer moves to the corner given by the boxes and keeps its size.
  location.moveTopLeft(QPointF(edtTextHoriz->value(), edtTextVert->value()));
  FItems[row].Location = location;
  ImgView->SetLayerLocation(row, location);
}

void TfrmWaterMark::RangeChanged() {
  {
    // The boxes are set with their signals blocked, so their handlers do not move the thumbs and
    // call this method again.
    const QSignalBlocker quietStart(edtStart), quietEnd(edtEnd);
    edtStart->setValue(trcRange->PositionL());
    edtEnd->setValue(trcRange->PositionR());
  }
  if (Showing || Selected() < 0) return;
  FItems[Selected()].Values.StartSec = trcRange->PositionL();
  FItems[Selected()].Values.EndSec = trcRange->PositionR();
}

// Clicks whichever button is enabled, so the Loaded check and the button states stay in those
// buttons' handlers.
void TfrmWaterMark::PlayOrPause() {
  (imgbtnPlay->isEnabled() ? imgbtnPlay : imgbtnpause)->click();
}

void TfrmWaterMark::SeekBy(std::int64_t microseconds) {
  // Moves relative to the current position, clamped to the file. Nothing happens before a load.
  if (Loaded) Player->Seek(std::clamp<std::int64_t>(Pts + microseconds, 0, Duration), false);
}

void TfrmWaterMark::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space: PlayOrPause(); break;
    case Qt::Key_Left: SeekBy(-kSecond); break;
    case Qt::Key_Right: SeekBy(kSecond); break;
    // Comma and Period pause through the button first, then step back by the last frame gap or
    // forward one frame.
    case Qt::Key_Comma: imgbtnpause->click(); SeekBy(-FrameStep); break;
    case Qt::Key_Period: imgbtnpause->click(); Player->Step(); break;
    default: QDialog::keyPressEvent(event);
  }
}

void TfrmWaterMark::done(int result) {
  // Any close hides the in-place editor and closes the player.
  edt1->hide();
  Player->Close();
  QDialog::done(result);
}

}  // namespace quib
