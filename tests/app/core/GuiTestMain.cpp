// SPDX-License-Identifier: GPL-2.0-or-later
// The main of test programs that draw text: Qt's fonts need a
// QGuiApplication, which runs on the offscreen platform under test.

#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
