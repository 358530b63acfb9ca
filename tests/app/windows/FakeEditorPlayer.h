// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A player for the editors under test: opens what it is told to, reports the
// given duration and size, and records what the editor asked of it.

#include <string>
#include <vector>

#include "app/windows/EditorPlayer.h"

namespace quib::test {

class TFakeEditorPlayer : public TEditorPlayer {
public:
  struct TScript {
    bool Opens = true;
    std::int64_t Duration = 10000000;
    QSize Size{720, 576};
    std::vector<std::int64_t> Seeks;  // filled by the player
    int Steps = 0;
    bool IsPaused = false;
    bool Muted = false;
    int Volume = -1;
    QSize Display;  // the last size the editor gave the picture
  };
  explicit TFakeEditorPlayer(TScript& script) : Script(script) {}

  bool Open(const std::string&, unsigned long, const QSize&) override {
    if (!Script.Opens) return false;
    if (FileOpened) FileOpened(Script.Duration, Script.Size.width(), Script.Size.height());
    return true;
  }
  void Close() override {}
  void SetDisplaySize(const QSize& panel) override { Script.Display = panel; }
  void Pause() override { Script.IsPaused = true; }
  void Resume() override { Script.IsPaused = false; }
  bool Paused() const override { return Script.IsPaused; }
  void Step() override { ++Script.Steps; }
  void Seek(std::int64_t position, bool) override { Script.Seeks.push_back(position); }
  void SetVolume(int volume) override { Script.Volume = volume; }
  void SetMute(bool mute) override { Script.Muted = mute; }
  QSize VideoSize() const override { return Script.Size; }
  std::string LastError() const override { return Script.Opens ? "" : "cannot open"; }

  // A frame of one grey value, shown at pts.
  void Show(int grey, std::int64_t pts) {
    QImage frame(Script.Size, QImage::Format_BGR888);
    frame.fill(QColor(grey, grey, grey));
    if (Frame) Frame(frame, pts);
  }

private:
  TScript& Script;
};

}  // namespace quib::test
