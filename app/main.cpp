// SPDX-License-Identifier: GPL-2.0-or-later
// quib-video-converter: the converter's desktop application.
//   quib-video-converter [FILE...]   adds the files (and the media files in folders) at start

#include <QIcon>

#include "app/windows/ApplicationShell.h"
#include "app/windows/winMain.h"

int main(int argc, char** argv) {
  quib::ChoosePlatform();
  quib::TQuibApplication application(argc, argv);
  application.setWindowIcon(QIcon(":/skin/quib-video-converter.svg"));
  std::vector<std::string> files;
  for (const QString& argument : application.arguments().mid(1)) files.push_back(argument.toStdString());
  quib::TConverterProgram program;
  program.Start(files);
  return application.exec();
}
