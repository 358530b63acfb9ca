#include "app/windows/ZIVozuziEditorPlayer.h"

#include <QMetaObject>

#include "app/core/BgrView.h"
#include "engine/runtime/PathUtils.h"

namespace quib {
namespace {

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
    Video = width > 0 && height > 0 ? QSize(width, height) : QSize();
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
  Player.OnHook = [this](TCustomPlayer*, TBitmap24& bitmap, std::int64_t pts) {
    QImage frame = ImageOver(bitmap).copy();
    QMetaObject::invokeMethod(this, [this, frame = std::move(frame), pts] {
      if (Frame) Frame(frame, pts);
    }, Qt::QueuedConnection);
  };
}

TZIVozuziEditorPlayer::~TZIVozuziEditorPlayer() { Close(); }

bool TZIVozuziEditorPlayer::Open(const std::string& fileName, unsigned long window, const QSize& panel) {
  Player.Close(true);
  Video = QSize();
  Panel = panel;
  if (!Player.LibrariesLoaded() && !Player.LoadLibraries(ExecutableDir() + "LibAV")) return false;
  if (!Player.Open(fileName, window)) return false;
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
