#include "app/windows/NamedControls.h"

#include "app/core/TimeLabel.h"

namespace quib {
namespace {

template <class TControl>
TControl* Named(TControl* control, const char* name) {
  control->setObjectName(name);
  return control;
}

}  // namespace

TImageButton* NamedImageButton(const QString& icon, const QString& hint, const char* name, QWidget* parent) {
  return Named(new TImageButton(icon, hint, parent), name);
}

QPushButton* NamedButton(const QString& caption, const char* name, QWidget* parent) {
  return Named(new QPushButton(caption, parent), name);
}

QLabel* NamedTimeLabel(const char* name, QWidget* parent) { return Named(new QLabel(kTimeLabelReset, parent), name); }

void LayOutRow(QWidget* bar, std::initializer_list<QWidget*> controls) {
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  for (QWidget* control : controls) row->addWidget(control);
}

}  // namespace quib
