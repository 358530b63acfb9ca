#pragma once
// The editors' player: the preview player component with exact seeking and
// its frame hook on. Frames come from the player's video thread; each is
// copied there (the player keeps its bitmap) and handed to Frame on the main
// thread. Every other call and event is on the main thread.

#include <QObject>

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
  TZIVozuzi Player;
  QSize Video;  // main thread: set when a file opens
  QSize Panel;  // main thread: set before a file opens and on each resize
};

}  // namespace quib
