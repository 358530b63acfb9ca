// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the trim, crop and watermark editors need of a player: open a file
// into a panel, pause, resume, step, seek exactly, sound, and the picture of
// each frame. The editors hold one through this face, so a window test can
// give them a player of its own. Main thread only; the events arrive there.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quib {

enum class TEditorPlayState { Play, Pause, Stop, End };

class TEditorPlayer {
public:
  virtual ~TEditorPlayer() = default;

  // Plays into the window, the picture scaled to the panel's size. Binds
  // the media libraries when needed, and delivers FileOpened before it
  // returns true; false: LastError says why.
  virtual bool Open(const std::string& fileName, unsigned long window, const QSize& panel) = 0;
  virtual void Close() = 0;
  // The panel has that size now: the picture is fitted into it and drawn again.
  virtual void SetDisplaySize(const QSize& panel) = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual bool Paused() const = 0;
  // Shows the next frame and stays paused.
  virtual void Step() = 0;
  // The frame at exactly that time (µs), not the key frame before it.
  virtual void Seek(std::int64_t position, bool wait) = 0;
  virtual void SetVolume(int volume) = 0;  // 0..128
  virtual void SetMute(bool mute) = 0;
  // The size of the open file's video; empty when it has none.
  virtual QSize VideoSize() const = 0;
  virtual std::string LastError() const = 0;

  // Duration in µs, frame width and height.
  std::function<void(std::int64_t, int, int)> FileOpened;
  std::function<void(std::int64_t)> Position;
  std::function<void(TEditorPlayState)> State;
  // Each shown frame as a Format_BGR888 picture at the video's size, with its time in µs.
  std::function<void(const QImage&, std::int64_t)> Frame;
};

// Makes the player an editor plays with.
using TEditorPlayerFactory = std::function<std::unique_ptr<TEditorPlayer>()>;

}  // namespace quib
