#pragma once

// Controls made with the object name the window tests and the keyboard
// handling look them up by, shared by the preview pane and the editors.

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <initializer_list>

#include "app/widgets/TImageButton.h"

namespace quib {

TImageButton* NamedImageButton(const QString& icon, const QString& hint, const char* name, QWidget* parent);
QPushButton* NamedButton(const QString& caption, const char* name, QWidget* parent);
// A "00:00:00" time label.
QLabel* NamedTimeLabel(const char* name, QWidget* parent);
// Lays the bar's controls out in one row without margins.
void LayOutRow(QWidget* bar, std::initializer_list<QWidget*> controls);

}  // namespace quib
