// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/WinAbout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quib {

TfrmAbout::TfrmAbout(const TGlobalObject& global, QWidget* parent) : QDialog(parent) {
  setWindowTitle("About");
  auto* picture = new QLabel(this);
  picture->setPixmap(QIcon(":/skin/quib-video-converter.svg").pixmap(64, 64));
  auto* title = new QLabel(QString::fromStdString(global.EditionTitle() + global.VersionText()), this);
  title->setObjectName("lblEdition");
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  const QString page = QString::fromStdString(global.WebsiteAddress());
  auto* link = new QLabel(QString("<a href=\"%1\">%1</a>").arg(page.toHtmlEscaped()), this);
  link->setObjectName("lblWebsite");
  link->setOpenExternalLinks(true);
  auto* ok = new QPushButton("&Ok", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* text = new QVBoxLayout;
  text->addWidget(title);
  text->addWidget(new QLabel("A batch video converter", this));
  text->addWidget(link);
  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addLayout(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

}  // namespace quib
