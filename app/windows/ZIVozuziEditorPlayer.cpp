// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/ZIVozuziEditorPlayer.h"

#include <QMetaObject>

#include "app/core/BgrView.h"
#include "engine/runtime/PathUtils.h"

namespace quib {
namespace {

// Any engine state other than pause, stop or end is reported to the editor as Play.
TEditorPlayState EditorState(TPlayState state) {
  switch (state) {
    case psPause: return TEditorPlayState::Pause;
    case psStop: return TEditorPlayState::Stop;
    case psEnd: return TEditorPlayState::End;
    default: return TEditorPlayState::Play;
  }
}

}  // namespace

TZIVozuziEditorPlayer::TZIVozuziEditorPlayer() {
  Player.AccurateSeek = true;
  Player.OnFileOpen = [this](TCustomPlayer*, std::int64_t duration, int width, int height, int& screenWidth,
                             int& screenHeight) {
    // A width or height of zero or less leaves Video as an empty QSize, so VideoSize reports no
    // picture for that file.
    Video = width > 0 && height > 0 ? QSize(width, height) : QSize();
    // The engine receives, as its screen size, the panel size last set by Open or SetDisplaySize.
    screenWidth = Panel.width();
    screenHeight = Panel.height();
    if (FileOpened) FileOpened(duration, width, height);
  };
  Player.OnPosition = [this](TCustomPlayer*, std::int64_t pts) {
    if (Position) Position(pts);
  };
  Player.OnState = [this](TCustomPlayer*, TPlayState state) {
    if (State) State(EditorState(state));
  };
  // The first frame of a batch wakes the main thread; posted by name, so that
  // Qt makes the queued call itself and the frames pass only through FramesLock.
  Player.OnHook = [this](TCustomPlayer*, TBitmap24& bitmap, std::int64_t pts) {
    // The copy is made here on the video thread, before the hook returns, so the queued image does
    // not share the player's bitmap.
    QImage frame = ImageOver(bitmap).copy();
    bool first;
    {
      std::lock_guard guard(FramesLock);
      Frames.emplace_back(std::move(frame), pts);
      // Only the push that makes the queue non-empty posts a wake-up. Later frames join that batch
      // until DeliverFrames swaps it out, so each batch gets one queued call.
      first = Frames.size() == 1;
    }
    if (first) QMetaObject::invokeMethod(this, "DeliverFrames", Qt::QueuedConnection);
  };
}

void TZIVozuziEditorPlayer::DeliverFrames() {
  std::deque<std::pair<QImage, std::int64_t>> frames;
  {
    std::lock_guard guard(FramesLock);
    // The swap takes the whole batch under the lock and releases it before Frame runs, so the
    // video thread never waits on the editor's drawing.
    frames.swap(Frames);
  }
  for (const auto& [frame, pts] : frames)
    if (Frame) Frame(frame, pts);
}

// Close turns the hook off before the member player is destroyed.
TZIVozuziEditorPlayer::~TZIVozuziEditorPlayer() { Close(); }

bool TZIVozuziEditorPlayer::Open(const std::string& fileName, unsigned long window, const QSize& panel) {
  // Any previous file is closed and Video cleared first, so a failed open leaves no stale size
  // behind.
  Player.Close(true);
  Video = QSize();
  Panel = panel;
  if (!Player.LibrariesLoaded() && !Player.LoadLibraries(ExecutableDir() + "LibAV")) return false;
  if (!Player.Open(fileName, window)) return false;
  // The hook is switched on only after a successful open. Close switches it off again before
  // closing.
  Player.Hook = true;
  return true;
}

void TZIVozuziEditorPlayer::SetDisplaySize(const QSize& panel) {
  Panel = panel;
  Player.SetDisplaySize(panel.width(), panel.height());
}

void TZIVozuziEditorPlayer::Close() {
  Player.Hook = false;
  Player.Close(true);
}

}  // namespace quib
