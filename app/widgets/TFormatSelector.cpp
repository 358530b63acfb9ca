// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/widgets/TFormatSelector.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>

#include "app/widgets/TFormatListDelegate.h"
#include "app/widgets/WidgetColours.h"

namespace quib {
namespace {

// Caps the popup's height in pixels. The main window's list gets the taller cap. PlaceList uses
// the smaller of this cap and the height the entries need.
int MaxListHeight(TSelectorPlace place) { return place == spMainWindow ? 422 : 247; }

}  // namespace

// The box, the arrow and the list are all children of this widget. The list's popup flag makes it
// a separate top-level window, and PlaceList positions it in global coordinates.
TFormatSelector::TFormatSelector(TSelectorPlace place, QWidget* parent)
    : QWidget(parent), Place(place), Box(new QLineEdit(this)),
      Arrow(new TImageButton(":/skin/arrow.svg", tr("Choose the output format"), this)),
      List(new QListWidget(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Box, 1);
  layout->addWidget(Arrow);
  Arrow->setIconSize({14, 14});
  Box->setReadOnly(true);
  Box->setCursor(Qt::ArrowCursor);  // no caret while the pointer is over it
  Box->setAccessibleName(tr("Output format"));
  QPalette palette = Box->palette();
  palette.setColor(QPalette::Base, kListBackground);
  Box->setPalette(palette);
  // Presses on the read-only box reach eventFilter, which opens or closes the list.
  Box->installEventFilter(this);

  List->setWindowFlags(Qt::Popup);
  List->setItemDelegate(new TFormatListDelegate(List));
  List->setMouseTracking(true);
  List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  List->setPalette(palette);
  // Presses on the viewport are intercepted before QListWidget handles them. PressEntry and
  // DoubleClickEntry then decide what a press does, instead of the list's own selection handling.
  List->viewport()->installEventFilter(this);
  List->installEventFilter(this);
  List->hide();
  connect(Arrow, &QToolButton::clicked, this, &TFormatSelector::ToggleList);
  // With mouse tracking on, hovering moves the current row, so the highlight follows the pointer.
  connect(List, &QListWidget::entered, this, [this](const QModelIndex& index) { List->setCurrentRow(index.row()); });
  // Hides the popup when the application loses activation, so it does not stay over other windows.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) List->hide();
  });
}

// The order matters. The list is hidden first so no stale popup stays visible. The entries are
// reloaded before Rebuild, and the name is selected only once the rows exist. FCode is left
// unchanged.
void TFormatSelector::Fill(const TSettingsStore& settings, const QString& name) {
  Settings = settings;
  List->hide();
  Entries.Fill(settings);
  Rebuild();
  FName = name;
  Box->setText(name);
  SelectName(name);
}

// Does nothing until Fill has supplied a settings store.
void TFormatSelector::SaveState() const {
  if (Settings) Entries.SaveState(*Settings);
}

// Only the stored name, code and box text change. The list's highlight follows on the next
// ToggleList, through SelectName.
void TFormatSelector::SetCurrent(const QString& name, int code) {
  FName = name;
  FCode = code;
  Box->setText(name);
}

// Each row index equals its entry's index in Entries. SelectName and DoubleClickEntry rely on this
// when they pass rows to IndexOfText and Toggle. The three data roles are what the delegate and
// PressEntry read back.
void TFormatSelector::Rebuild() {
  List->clear();
  for (const TFormatListEntry& entry : Entries.Entries()) {
    auto* item = new QListWidgetItem(QString::fromStdString(entry.Text), List);
    item->setData(flrIsGroup, entry.Info.IsGroup);
    item->setData(flrCollapsed, entry.Info.Collapsed);
    item->setData(flrCode, entry.Info.Code);
  }
}

void TFormatSelector::SelectName(const QString& name) {
  const int row = Entries.IndexOfText(name.toStdString());
  // A negative index from IndexOfText clears the current row, so nothing is highlighted.
  if (row < 0)
    List->setCurrentRow(-1);
  else
    List->setCurrentRow(row);
}

void TFormatSelector::ToggleList() {
  if (List->isVisible()) {
    List->hide();
    return;
  }
  // The main window's selector re-reads the name from the settings before opening, so the
  // highlight matches what the settings hold now.
  if (Place == spMainWindow && Settings) FName = QString::fromStdString(Settings->FormatName());
  SelectName(FName);
  // The geometry is set before show, so the popup appears in place at the right size.
  PlaceList();
  List->show();
  List->setFocus();
  // In the main window, the pointer is moved onto the highlighted entry's centre.
  if (Place == spMainWindow && List->currentItem())
    QCursor::setPos(List->viewport()->mapToGlobal(List->visualItemRect(List->currentItem()).center()));
}

void TFormatSelector::PlaceList() {
  // Example: if count times kEntryHeight plus 20 stays under the cap, every row fits. Past the
  // cap, the list keeps the cap height and scrolls.
  const int height = std::min(List->count() * TFormatListDelegate::kEntryHeight + 20, MaxListHeight(Place));
  const int width = std::max(this->width(), 300);
  const QPoint boxTopLeft = mapToGlobal(QPoint(0, 0));
  // In the main window, the list's bottom edge meets the box's top. For a box at global y 500 and
  // a list height of 200, the top is 300. In the dialog, the list starts at the box's bottom.
  const int top = Place == spMainWindow ? boxTopLeft.y() - height : boxTopLeft.y() + this->height();
  List->setGeometry(boxTopLeft.x(), top, width, height);
}

void TFormatSelector::PressEntry(int row, int x) {
  // A row of -1 can arrive from indexAt on empty space below the last entry; it is ignored.
  if (row < 0 || row >= List->count()) return;
  const QListWidgetItem* item = List->item(row);
  if (item->data(flrIsGroup).toBool()) {
    // On a heading, only a press inside the expander's width toggles it. A press elsewhere on a
    // heading does nothing.
    if (x < TFormatListDelegate::kExpanderWidth) DoubleClickEntry(row);
    return;
  }
  const QString name = item->text();
  const int code = item->data(flrCode).toInt();
  // Only the main window's selector writes the pick to the settings at once.
  if (Place == spMainWindow && Settings) {
    Settings->SetFormatName(name.toStdString());
    Settings->SetFormatCode(code);
  }
  SetCurrent(name, code);
  // The list is hidden before Picked is emitted, so receivers never see the popup still open.
  List->hide();
  emit Picked(name, code);
}

void TFormatSelector::DoubleClickEntry(int row) {
  // Only headings toggle. Format rows and out-of-range rows are ignored.
  if (row < 0 || row >= List->count() || !List->item(row)->data(flrIsGroup).toBool()) return;
  Entries.Toggle(static_cast<std::size_t>(row));
  Rebuild();
  // Rebuild clears the current row, so it is set back to the toggled heading. PlaceList then
  // resizes the popup to the new row count.
  List->setCurrentRow(row);
  if (List->isVisible()) PlaceList();
}

bool TFormatSelector::eventFilter(QObject* watched, QEvent* event) {
  // Every button's press or double click on the box is consumed. Only the left button toggles the
  // list.
  if (watched == Box && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) ToggleList();
    return true;
  }
  const bool press = event->type() == QEvent::MouseButtonPress;
  const bool doubleClick = event->type() == QEvent::MouseButtonDblClick;
  if (watched == List->viewport() && (press || doubleClick)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (press && mouse->button() == Qt::LeftButton) {
      const QPoint at = mouse->position().toPoint();
      // A press that maps outside the list's own rectangle is passed on untouched.
      if (!List->rect().contains(List->viewport()->mapTo(List, at))) return false;
      PressEntry(List->indexAt(at).row(), at.x());
      // Returning true keeps QListWidget from also handling the press.
      return true;
    }
    // A double click with any button toggles a heading under the pointer.
    if (doubleClick) {
      DoubleClickEntry(List->indexAt(mouse->position().toPoint()).row());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace quib
