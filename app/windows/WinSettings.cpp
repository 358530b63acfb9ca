// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/WinSettings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/FormatAvailability.h"
#include "app/core/SettingsInput.h"

namespace quib {
namespace {

// Builds a settings dialog with a format selector, a video form and an audio form holding one
// combo box per choice list, and a zoom box, then fills the boxes from the choices read for the
// selector's current format code. Prepare keeps a copy of the store and runs FillLists,
// SelectStored, SelectZoom and ApplyEnabling in that order. Picking another format reruns the same
// chain, but without the values the user typed before. The line edits of the editable lists (the
// four IsEditable names) go through eventFilter, which checks each key and validates the text when
// focus leaves. accept writes the shown choices back through WriteFormatChoices, so Prepare must
// have run before it.
bool IsEditable(TChoiceList list) {
  return list == clVideoSize || list == clVideoBitRate || list == clSampleRate || list == clAudioBitRate;
}

// Lists whose "null" disables them; the others are disabled by an empty value too.
bool DisabledOnlyByNull(TChoiceList list) {
  return list == clVideoSize || list == clVideoBitRate || list == clFrameRate;
}

// The warning for a value Validate rejects. The default branch covers the frame size, which is the
// only other list Validate is reached for.
const char* InvalidText(TChoiceList list) {
  switch (list) {
    case clVideoBitRate: return "Video BitRate is not a valid value!";
    case clAudioBitRate: return "Audio BitRate is not a valid value!";
    case clSampleRate: return "Audio SampleRate is not a valid value!";
    default: return "Frame Size is not a valid value!";
  }
}

// Besides setting the enabled state, paints the text and button text gray when disabled and black
// when enabled, so the colour follows the state set here.
void SetGrey(QComboBox* box, bool enabled) {
  box->setEnabled(enabled);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Text, enabled ? Qt::black : Qt::gray);
  palette.setColor(QPalette::ButtonText, enabled ? Qt::black : Qt::gray);
  box->setPalette(palette);
}

}  // namespace

TfrmSettings::TfrmSettings(TUserPrompts& prompts, QWidget* parent)
    : QDialog(parent), Prompts(prompts), Formats(new TFormatSelector(spDialog, this)) {
  setWindowTitle("Settings");
  VideoGroup = new QGroupBox("Video Options", this);
  AudioGroup = new QGroupBox("Audio Options", this);
  auto* video = new QFormLayout(VideoGroup);
  auto* audio = new QFormLayout(AudioGroup);
  for (QFormLayout* form : {video, audio}) form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // Each AddList call also stores the box in Lists under its list. The loops over all
  // kChoiceListCount lists read every slot, so a list given no box here would leave a null slot.
  AddList(video, clVideoSize, "Frame Size:", "cmbVideoSize", true);
  AddList(video, clVideoEncoder, "Encoder:", "cmbVideoEncoder", false);
  AddList(video, clVideoBitRate, "BitRate (Kbps):", "cmbVideoBitRate", true);
  AddList(video, clFrameRate, "FrameRate (Fps):", "cmbFrameRate", false);
  cmbZoom = new QComboBox(this);
  cmbZoom->setObjectName("cmbZoom");
  cmbZoom->addItems({"Full screen", "Letterbox", "Pan and Scan"});
  video->addRow("Zoom:", cmbZoom);
  AddList(audio, clSampleRate, "SampleRate (Hz):", "cmbSamplerate", true);
  AddList(audio, clAudioEncoder, "Encoder:", "cmbAudioEncoder", false);
  AddList(audio, clChannel, "Channel:", "cmbChannel", false);
  AddList(audio, clAudioBitRate, "BitRate (Kbps):", "cmbAudioBitRate", true);
  AddList(audio, clVolume, "Volume:", "cmbVolume", false);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("&Default", QDialogButtonBox::ResetRole)->setObjectName("btnDefault");
  buttons->addButton("&Ok", QDialogButtonBox::AcceptRole)->setObjectName("btnOk");
  buttons->addButton("&Cancel", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmSettings::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TfrmSettings::reject);
  // The Default button's reset role emits neither accepted nor rejected, so it is caught through
  // clicked by its role and the dialog stays open.
  connect(buttons, &QDialogButtonBox::clicked, this, [this, buttons](QAbstractButton* button) {
    if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole) Default();
  });
  connect(Formats, &TFormatSelector::Picked, this, &TfrmSettings::FormatPicked);

  auto* groups = new QHBoxLayout;
  groups->addWidget(VideoGroup);
  groups->addWidget(AudioGroup);
  auto* format = new QHBoxLayout;
  format->addWidget(new QLabel("Output format:", this));
  format->addWidget(Formats, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(format);
  layout->addLayout(groups);
  layout->addStretch();
  layout->addWidget(buttons);
  // The designed size, or more when the captions and entries need it.
  resize(sizeHint().expandedTo(QSize(475, 370)));
}

QComboBox* TfrmSettings::AddList(QFormLayout* form, TChoiceList list, const QString& caption, const char* name,
                                 bool editable) {
  auto* box = new QComboBox(this);
  box->setObjectName(name);
  box->setEditable(editable);
  // Typed text is never added as an entry, so accept finds no exact match for a value outside the
  // list and stores index -1 together with that text.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(16);
  // Only editable boxes have a line edit. The property tells eventFilter which list a watched line
  // edit belongs to.
  if (editable) {
    box->lineEdit()->installEventFilter(this);
    box->lineEdit()->setProperty("choiceList", static_cast<int>(list));
  }
  form->addRow(caption, box);
  Lists[list] = box;
  return box;
}

int TfrmSettings::Execute(const TSettingsStore& settings) {
  Prepare(settings);
  return exec();
}

void TfrmSettings::Prepare(const TSettingsStore& settings) {
  // FillLists reads choices from this copy, and accept writes the chosen values into it.
  Settings = settings;
  // The selector is filled, then set to the stored format by name and code. FillLists reads the
  // code back from the selector, so this order matters.
  Formats->Fill(settings, QString::fromStdString(settings.DialogFormatName()));
  Formats->SetCurrent(QString::fromStdString(settings.DialogFormatName()), settings.FormatCode());
  FillLists();
  SelectStored(true);
  SelectZoom();
  ApplyEnabling();
}

void TfrmSettings::FillLists() {
  Choices = ReadFormatChoices(*Settings, CurrentCode());
  for (int index = 0; index < kChoiceListCount; ++index) {
    const auto list = static_cast<TChoiceList>(index);
    const std::string& text = Choices.Lists[list];
    QComboBox* box = Lists[list];
    box->clear();
    // For example, "null" disables any list. An empty text disables the channel list but leaves
    // the frame size list enabled, so it can still be typed into.
    const bool disabled = text == "null" || (!DisabledOnlyByNull(list) && text.empty());
    box->setEnabled(!disabled);
    if (disabled) continue;
    for (const std::string& entry : ChoiceEntries(text)) box->addItem(QString::fromStdString(entry));
    box->setMaxVisibleItems(std::max(1, box->count()));
    if (list == clVideoEncoder || list == clAudioEncoder) HideMissingEncoders(list);
  }
}

// The entries keep their places, so the stored indexes still name them.
void TfrmSettings::HideMissingEncoders(TChoiceList list) {
  auto* view = static_cast<QListView*>(Lists[list]->view());
  for (int row = 0; row < Lists[list]->count(); ++row)
    view->setRowHidden(row, !EncoderEntryUsable(list, Lists[list]->itemText(row).toStdString()));
}

void TfrmSettings::SelectStored(bool withOwnValues) {
  for (int index = 0; index < kChoiceListCount; ++index) {
    const auto list = static_cast<TChoiceList>(index);
    const int stored = Choices.Indexes[list];
    // A negative stored index means the stored value is not among the entries. From Prepare,
    // editable lists show that text and the frame rate list is selected by its text (none if
    // absent). Otherwise the index is used as it is, and an index past the entries selects
    // nothing: index 5 in a three-entry list gives -1.
    if (stored < 0 && IsEditable(list) && withOwnValues)
      Lists[list]->setEditText(QString::fromStdString(Choices.ShownValues[list]));
    else if (stored < 0 && list == clFrameRate && withOwnValues)
      Lists[list]->setCurrentIndex(Lists[list]->findText(QString::fromStdString(Choices.ShownValues[list])));
    else
      Lists[list]->setCurrentIndex(stored < Lists[list]->count() ? stored : -1);
  }
}

void TfrmSettings::SelectZoom() { cmbZoom->setCurrentIndex(ZoomEntryOf(Choices.ShownZoom)); }

void TfrmSettings::ApplyEnabling() {
  // Each group follows whether its encoder list has entries. The enabled state set here replaces
  // the one FillLists gave every box of the group.
  const bool video = Lists[clVideoEncoder]->count() > 0;
  for (QComboBox* box : {Lists[clVideoSize], Lists[clVideoBitRate], Lists[clFrameRate], Lists[clVideoEncoder], cmbZoom})
    SetGrey(box, video);
  const bool audio = Lists[clAudioEncoder]->count() > 0;
  for (QComboBox* box : {Lists[clSampleRate], Lists[clChannel], Lists[clVolume], Lists[clAudioEncoder],
                         Lists[clAudioBitRate]})
    SetGrey(box, audio);
  if (Lists[clAudioBitRate]->count() == 0) SetGrey(Lists[clAudioBitRate], false);
}

void TfrmSettings::FormatPicked() {
  FillLists();
  // A stored value that is not among the new format's entries leaves the box with no selection,
  // instead of showing the old typed text.
  SelectStored(false);
  SelectZoom();
  ApplyEnabling();
}

void TfrmSettings::Default() {
  for (int index = 0; index < kChoiceListCount; ++index) {
    const auto list = static_cast<TChoiceList>(index);
    const int entry = Choices.DefaultIndexes[list];
    Lists[list]->setCurrentIndex(entry < Lists[list]->count() ? entry : -1);
  }
  cmbZoom->setCurrentIndex(0);
}

void TfrmSettings::accept() {
  TFormatChoices shown = Choices;
  for (int index = 0; index < kChoiceListCount; ++index) {
    const QComboBox* box = Lists[index];
    const QString text = box->currentText();
    // An editable box stores the entry that matches its text exactly, or -1 for a typed value,
    // which the text kept beside it still carries. A fixed box stores its current index.
    shown.Indexes[index] = box->isEditable() ? box->findText(text, Qt::MatchExactly) : box->currentIndex();
    shown.ShownValues[index] = text.toStdString();
  }
  shown.ShownZoom = ZoomOfEntry(cmbZoom->currentIndex());
  Formats->SaveState();
  WriteFormatChoices(*Settings, shown, Formats->Name().toStdString());
  QDialog::accept();
}

bool TfrmSettings::KeyAccepted(TChoiceList list, const QString& text, const QString& typed) {
  if (typed.isEmpty()) return true;
  const char key = typed.at(0).toLatin1();
  // The frame size has its own key rule, which also sees the text typed so far. The other lists
  // accept only the keys NumberKeyAccepted allows, and show a warning for any other key.
  if (list == clVideoSize) return FrameSizeKeyAccepted(text.toStdString(), key);
  if (NumberKeyAccepted(key)) return true;
  Prompts.ShowMessage("Warning", "Please enter numerical.", miWarning);
  return false;
}

void TfrmSettings::ResetToSecond(QComboBox* box) {
  if (box->count() > 1) box->setCurrentIndex(1);
}

void TfrmSettings::Validate(TChoiceList list) {
  QComboBox* box = Lists[list];
  const std::string text = box->currentText().toStdString();
  if (list == clVideoSize) {
    const TFrameSizeResult result = CheckFrameSize(text);
    if (result.Check == fsInvalid) {
      Prompts.ShowMessage("Warning", InvalidText(list), miWarning);
      ResetToSecond(box);
    } else if (result.Check == fsCorrected) {
      Prompts.ShowMessage("Input Error!", FrameSizeCorrectionText(result.Corrected), miWarning);
      box->setEditText(QString::fromStdString(result.Corrected));
    }
    return;
  }
  // Bit rates and the sample rate accept the as-source text or a whole number. Only the audio bit
  // rate also accepts a text that IsDecimalText passes. A rejected value shows the warning and
  // resets the box to its second entry.
  const bool valid = IsAsSourceText(text) || IsWholeNumberText(text) || (list == clAudioBitRate && IsDecimalText(text));
  if (valid) return;
  Prompts.ShowMessage("Warning", InvalidText(list), miWarning);
  ResetToSecond(box);
}

bool TfrmSettings::eventFilter(QObject* watched, QEvent* event) {
  const QVariant listValue = watched->property("choiceList");
  if (!listValue.isValid()) return QDialog::eventFilter(watched, event);
  const auto list = static_cast<TChoiceList>(listValue.toInt());
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Backspace is passed as a backspace character, whatever text the event carries, so the key
    // rules can recognise it.
    const QString typed = key->key() == Qt::Key_Backspace ? QString("\b") : key->text();
    // Because | binds tighter than &&, a key is judged only when it is printable or backspace. A
    // rejected key beeps and is consumed, so the line edit never receives it.
    if (!typed.isEmpty() && typed.at(0).isPrint() | (typed == "\b") &&
        !KeyAccepted(list, Lists[list]->currentText(), typed)) {
      QApplication::beep();
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    Validate(list);
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace quib
