// SPDX-License-Identifier: GPL-2.0-or-later
// quib-screenshots: shows the converter's windows on the X server and saves
// pictures of them for the README: the main window with the files, the
// format selector open, the settings dialog, the three editors, the
// preferences, the file information and the progress window.
//   quib-screenshots FOLDER FILE...

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <QSpinBox>
#include <QTest>

#include "app/widgets/TFormatListDelegate.h"
#include "app/widgets/TSelectionBar.h"
#include "app/windows/ApplicationShell.h"
#include "app/windows/PreviewPane.h"
#include "app/windows/WinProgress.h"
#include "app/windows/WinWaterMark.h"
#include "app/windows/winMain.h"

namespace {

using namespace quib;

void Wait(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

// The screen's picture of an area, as the X server shows it.
bool Save(const QRect& area, const QString& file) {
  const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                                      area.height());
  const bool saved = picture.save(file);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
  return saved;
}

// Runs open, which shows a modal window; once it shows, lets prepare work
// on it, and saves it a moment later.
void SaveModal(const std::function<void()>& open, const QString& file, const std::function<void(QWidget*)>& close,
               const std::function<void(QWidget*)>& prepare = [](QWidget*) {}) {
  QTimer::singleShot(1500, [file, close, prepare] {
    QWidget* window = QApplication::activeModalWidget();
    if (!window) return;
    prepare(window);
    QTimer::singleShot(1500, [window, file, close] {
      Save(window->frameGeometry(), file);
      close(window);
    });
  });
  open();
}

void Reject(QWidget* window) {
  if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
}

// The editors, each with an edit a user would make.
void SaveEditors(TfrmMain& main, const QDir& folder) {
  SaveModal([&] { main.OpenTrim(); }, folder.filePath("trim-editor.png"), Reject, [](QWidget* window) {
    auto* bar = window->findChild<TSelectionBar*>("trcPosition");
    bar->SetSelection({2, 6});
    emit bar->MarkerMoved(6);  // as the mouse would have moved it
  });
  SaveModal([&] { main.OpenCrop(); }, folder.filePath("crop-editor.png"), Reject, [](QWidget* window) {
    window->findChild<QSpinBox*>("spedUp")->stepBy(30);
    window->findChild<QSpinBox*>("spedLeft")->stepBy(40);
    window->findChild<QSpinBox*>("spedtBrightness")->setValue(330);
  });
  SaveModal([&] { main.OpenWaterMark(); }, folder.filePath("watermark-editor.png"), Reject, [](QWidget* window) {
    auto* editor = qobject_cast<TfrmWaterMark*>(window);
    editor->AddText();
    QTest::keyClicks(editor->InPlaceEditor(), "Birthday 2026");
    editor->InPlaceEditor()->clearFocus();
  });
}

// Picks a format from the selector's list as a user would: opens the list,
// opens closed groups until the format shows, and clicks it.
void PickFormat(TFormatSelector& selector, const QString& format) {
  selector.ToggleList();
  QListWidget* list = selector.ListWidget();
  const auto rowOf = [list](const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? -1 : list->row(found.first());
  };
  for (int row = 0; rowOf(format) < 0 && row < list->count(); ++row)
    if (list->item(row)->data(flrCollapsed).toBool()) selector.DoubleClickEntry(row);
  selector.PressEntry(rowOf(format), list->width() / 2);
}

}  // namespace

int main(int argc, char** argv) {
  ChoosePlatform();
  TQuibApplication application(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: quib-screenshots FOLDER FILE...\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  std::vector<std::string> files(argv + 2, argv + argc);
  TConverterProgram program;
  TfrmMain& main = program.MainWindow();
  main.move(40, 40);
  program.Start(files);
  while (main.AddPending()) Wait(50);
  Wait(2500);  // the splash closes
  main.Preview()->Play();
  Wait(1500);
  Save(main.frameGeometry(), folder.filePath("main-window.png"));
  main.Preview()->Stop();

  main.Selector()->ToggleList();
  main.Selector()->DoubleClickEntry(1);
  Wait(500);
  Save(main.frameGeometry().united(main.Selector()->ListWidget()->frameGeometry()),
       folder.filePath("format-selector.png"));
  main.Selector()->ToggleList();

  const QString chosen = main.Selector()->Name();
  PickFormat(*main.Selector(), "WebM VP9 Video (*.webm)");
  SaveModal([&] { main.OpenSettings(); }, folder.filePath("settings-dialog.png"),
            [](QWidget* window) { window->close(); });
  PickFormat(*main.Selector(), chosen);
  SaveModal([&] { main.OpenPreferences(); }, folder.filePath("preferences.png"), Reject);
  SaveModal([&] { main.ShowFileInfo(); }, folder.filePath("file-information.png"), Reject);
  SaveEditors(main, folder);
  SaveModal([&] { main.Start(); }, folder.filePath("progress-window.png"), [](QWidget* window) {
    if (auto* progress = qobject_cast<TfrmProgress*>(window)) progress->reject();
  });
  while (main.Running()) Wait(50);
  return 0;
}
