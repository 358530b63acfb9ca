// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The editors' player: the preview player component with exact seeking and
// its frame hook on. Frames come from the player's video thread; each is
// copied there (the player keeps its bitmap) and handed to Frame on the main
// thread. Every other call and event is on the main thread.

#include <QImage>
#include <QObject>

#include <deque>
#include <mutex>
#include <utility>

#include "app/windows/EditorPlayer.h"
#include "engine/player/ZIVozuzi.h"

namespace quib {

class TZIVozuziEditorPlayer : public QObject, public TEditorPlayer {
  Q_OBJECT
public:
  TZIVozuziEditorPlayer();
  ~TZIVozuziEditorPlayer() override;

  bool Open(const std::string& fileName, unsigned long window, const QSize& panel) override;
  void Close() override;
  void SetDisplaySize(const QSize& panel) override;
  void Pause() override { Player.Pause(); }
  void Resume() override { Player.Resume(); }
  bool Paused() const override { return Player.Paused(); }
  void Step() override { Player.Step(); }
  void Seek(std::int64_t position, bool wait) override { Player.Seek(0, wait, position); }
  void SetVolume(int volume) override { Player.SetAudioVolume(volume); }
  void SetMute(bool mute) override { Player.Mute = mute; }
  QSize VideoSize() const override { return Video; }
  std::string LastError() const override { return Player.LastError(); }

private:
  // Main thread: hands the frames copied so far to Frame.
  Q_INVOKABLE void DeliverFrames();

  std::mutex FramesLock;
  std::deque<std::pair<QImage, std::int64_t>> Frames;  // guarded by FramesLock: video thread adds, main thread takes
  QSize Video;  // main thread: set when a file opens
  QSize Panel;  // main thread: set before a file opens and on each resize
  TZIVozuzi Player;  // last, so it closes before the frames go
};

}  // namespace quib
