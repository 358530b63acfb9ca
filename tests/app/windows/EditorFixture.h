// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// An editor window under test with the fake player, the main window's
// settings and services, and an item to edit.

#include <gtest/gtest.h>

#include <QAbstractButton>

#include <memory>
#include <type_traits>

#include "app/windows/WindowServices.h"
#include "tests/app/windows/FakeEditorPlayer.h"
#include "tests/app/windows/WindowTestSupport.h"

namespace quib::test {

template <class TWindow>
struct TEditorFixture : testing::Test {
  TWindowFixture Window;
  TFakeEditorPlayer::TScript Script;
  TFakeEditorPlayer* Player = nullptr;
  TlvFilesRecord Item;
  std::unique_ptr<TWindow> Editor;

  // A fresh editor with a fresh fake player following Script.
  void Make() {
    auto player = std::make_unique<TFakeEditorPlayer>(Script);
    Player = player.get();
    auto settings = [this] { return Window.Settings(); };
    if constexpr (std::is_constructible_v<TWindow, std::unique_ptr<TEditorPlayer>, decltype(settings),
                                          const TMainServices&>)
      Editor = std::make_unique<TWindow>(std::move(player), settings,
                                         TMainServices{Window.Prompts, Window.Dialogs, Window.Desktop});
    else
      Editor = std::make_unique<TWindow>(std::move(player), settings);
  }
  template <typename T>
  T* Control(const char* name) const {
    T* control = Editor->template findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  void Click(const char* name) const { Control<QAbstractButton>(name)->click(); }
};

}  // namespace quib::test
