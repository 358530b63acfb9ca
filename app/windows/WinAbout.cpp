// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/WinAbout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/runtime/ProgramVersion.h"

namespace quib {

TfrmAbout::TfrmAbout(const TGlobalObject& global, QWidget* parent) : QDialog(parent) {
  setWindowTitle("About");
  // The window shows a 64-pixel icon beside a text column, then an Ok button aligned right.
  auto* picture = new QLabel(this);
  picture->setPixmap(QIcon(":/skin/quib-video-converter.svg").pixmap(64, 64));
  auto* title = new QLabel(QString::fromStdString(global.EditionTitle() + global.VersionText()), this);
  title->setObjectName("lblEdition");
  QFont font = title->font();
  font.setBold(true);
  title->setFont(font);
  const QString page = QString::fromStdString(global.WebsiteAddress());
  // The address is HTML-escaped because it goes into markup, and it is used as both the link
  // target and its text.
  auto* link = new QLabel(QString("<a href=\"%1\">%1</a>").arg(page.toHtmlEscaped()), this);
  link->setObjectName("lblWebsite");
  link->setOpenExternalLinks(true);
  // With external links enabled, a click opens the address in the desktop browser without any
  // handler.
  auto* licence = new QLabel(QString("Free software under the <a href=\"%1\">%2</a> (%3).")
                                 .arg(kLicenceAddress, kLicenceTitle, kLicenceName),
                             this);
  licence->setObjectName("lblLicence");
  licence->setOpenExternalLinks(true);
  auto* ok = new QPushButton("&Ok", this);
  // As the default button, Ok also answers the Enter key.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* text = new QVBoxLayout;
  text->addWidget(title);
  text->addWidget(new QLabel("A batch video converter", this));
  text->addWidget(link);
  text->addWidget(new QLabel(kCopyrightLine, this));
  text->addWidget(licence);
  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addLayout(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

}  // namespace quib
