// SPDX-License-Identifier: GPL-2.0-or-later
// quib-play: plays a file the way the preview does and prints what the
// player reports: one line per state change, a position line at most every
// second. Its help text (tools/play/PlayArguments.cpp) lists the keys of its
// window.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/player/ZIVozuzi.h"
#include "engine/runtime/EngineTexts.h"
#include "engine/runtime/FFmpegLoader.h"
#include "engine/runtime/MainThread.h"
#include "engine/runtime/PathUtils.h"
#include "engine/runtime/ProgramVersion.h"
#include "engine/runtime/SdlApi.h"
#include "tools/play/BmpFile.h"
#include "tools/play/PlayArguments.h"

namespace {

using namespace quib;
using namespace std::chrono_literals;
// Microseconds: the 10 seconds the help gives for Left and Right.
constexpr std::int64_t kSeekStep = 10000000;
// With volumes from 0 to 128, sixteen presses of 9 take full volume to silence.
constexpr int kVolumeStep = 8;

// Indexes by the state's value, so the names must stay in TPlayState's order.
const char* StateName(TPlayState state) {
  static const char* const names[] = {"psPlay", "psPause", "psResume", "psStep", "psStop", "psEnd"};
  return names[state];
}

// Done is the only atomic field and ends Play's loop; Position and the two print fields are kept
// by the main thread.
struct TSession {
  TZIVozuzi Player;
  std::atomic<bool> Done{false};
  std::int64_t Position = 0;  // main thread
  std::int64_t PrintedPosition = -1;
  std::chrono::steady_clock::time_point LastPrinted{};

  // Records what was printed and when, so OnPosition can hold back the next line for a second and
  // OnState can tell whether the last position is already shown.
  void PrintPosition() {
    PrintedPosition = Position;
    LastPrinted = std::chrono::steady_clock::now();
    std::printf("position: %s\n", FormatTimestamp(Position).c_str());
    std::fflush(stdout);
  }
};

// Play calls this before Open, so the handlers are in place when the file opens.
void Configure(TSession& s, const TPlayArguments& args) {
  TZIVozuzi& p = s.Player;
  p.SetAudioVolume(args.Volume);
  p.Mute = args.Mute;
  p.AspectRatio = args.Aspect;
  p.DisableAudio = args.NoAudio;
  p.DisableVideo = args.NoVideo;
  p.DisableDisplay = args.NoDisplay;
  p.OnState = [&s](TCustomPlayer*, TPlayState state) {
    // The end's position is always shown, however soon after the last one.
    if (state == psEnd && s.PrintedPosition != s.Position) s.PrintPosition();
    std::printf("state: %s\n", StateName(state));
    std::fflush(stdout);
    // An end or a stop ends Play's loop; a pause does not.
    if (state == psEnd || state == psStop) s.Done = true;
  };
  p.OnPosition = [&s](TCustomPlayer*, std::int64_t pts) {
    s.Position = pts;
    // The gap is wall-clock time, not media time: reports arriving at 0.0, 0.4 and 1.1 s print
    // only the first and the last.
    if (std::chrono::steady_clock::now() - s.LastPrinted >= 1s) s.PrintPosition();
  };
  // The two trailing int references are left as the player passed them.
  p.OnFileOpen = [](TCustomPlayer*, std::int64_t duration, int width, int height, int&, int&) {
    std::printf("file: duration %s, picture %dx%d\n", FormatTimestamp(duration).c_str(), width, height);
    std::fflush(stdout);
  };
}

void HandleKey(TSession& s, SDL_Keycode key) {
  TZIVozuzi& p = s.Player;
  switch (key) {
    // Paused() decides the action, so the one key toggles.
    case SDLK_SPACE: p.Paused() ? p.Resume() : p.Pause(); break;
    case SDLK_s: p.Step(); break;
    // Clamped at 0, so Left within the first 10 seconds seeks to the beginning; Right is not
    // clamped.
    case SDLK_LEFT: p.Seek(sfBackward, false, std::max<std::int64_t>(0, s.Position - kSeekStep)); break;
    case SDLK_RIGHT: p.Seek(0, false, s.Position + kSeekStep); break;
    case SDLK_HOME: p.Seek(sfBackward, false, 0); break;
    case SDLK_m: p.Mute = !p.Mute; break;
    // No range check here; the new volume goes to SetAudioVolume as computed.
    case SDLK_9: p.SetAudioVolume(p.AudioVolume() - kVolumeStep); break;
    case SDLK_0: p.SetAudioVolume(p.AudioVolume() + kVolumeStep); break;
    case SDLK_q:
    case SDLK_ESCAPE: s.Done = true; break;
    default: break;
  }
}

// Keys reach SDL's queue when the player's play thread pumps its window.
void TakeKeys(TSession& s) {
  // Without SDL bound or its video part started there is no event queue to read.
  if (!FFLoader().IsLoaded(liSDL) || !ff::SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event events[8];
  // Removes at most 8 key-down events per call and leaves every other event for the play thread;
  // the main loop calls this every 10 ms.
  const int count = ff::SDL_PeepEvents(events, 8, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
  for (int i = 0; i < count; ++i) HandleKey(s, events[i].key.keysym.sym);
}

int TakeSnapshot(TSession& s, const TPlayArguments& args) {
  // Seconds become microseconds, the unit of the player's timestamps.
  const auto at = static_cast<std::int64_t>(args.SnapshotAt * 1000000);
  s.Player.Seek(0, true, at);
  std::int64_t pts = -1;
  // Up to 500 tries with a 10 ms sleep each, about 5 seconds, before giving up.
  for (int tries = 0; tries < 500; ++tries) {
    ProcessMainThreadCalls();
    TBitmap24& bitmap = s.Player.CurrentFrameAndPts(pts);
    // Takes a picture at or before the wanted time and less than a second before it: for --at 12.5
    // one at 12.48 s qualifies, one at 11.4 s or 12.52 s does not.
    if (pts >= 0 && bitmap.Width() > 0 && pts <= at && at - pts < 1000000) {
      if (!SaveBmp(bitmap, args.Snapshot)) {
        std::fprintf(stderr, "cannot write %s\n", args.Snapshot.c_str());
        return 1;
      }
      std::printf("snapshot: %s at %s\n", args.Snapshot.c_str(), FormatTimestamp(pts).c_str());
      return 0;
    }
    std::this_thread::sleep_for(10ms);
  }
  std::fprintf(stderr, "no picture at %s\n", FormatTimestamp(at).c_str());
  return 1;
}

int Play(const TPlayArguments& args) {
  TSession s;
  if (!s.Player.LoadLibraries(IncludeTrailingPathDelimiter(ExecutableDir()) + "LibAV")) {
    std::fprintf(stderr, "%s\n", s.Player.LastError().c_str());
    return 2;
  }
  Configure(s, args);
  const bool snapshot = !args.Snapshot.empty();
  // A snapshot opens paused like --paused, so playback does not run on past the wanted picture.
  if (!s.Player.Open(args.File, args.WindowId, args.Paused || snapshot)) {
    std::fprintf(stderr, "%s\n", s.Player.LastError().c_str());
    return 1;
  }
  // A snapshot ignores --start and never enters the key loop.
  if (snapshot) return TakeSnapshot(s, args);
  if (args.Start > 0) s.Player.Seek(0, true, static_cast<std::int64_t>(args.Start * 1000000));
  // Each pass runs the calls queued for the main thread, then reads keys, every 10 ms until a
  // callback or a key sets Done.
  while (!s.Done) {
    ProcessMainThreadCalls();
    TakeKeys(s);
    std::this_thread::sleep_for(10ms);
  }
  std::printf("frames: shown %lld, dropped %lld\n", static_cast<long long>(s.Player.FramesShown()),
              static_cast<long long>(s.Player.FramesDropped()));
  s.Player.Close(true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  // Help and version are checked only after a successful parse, so a line the parser refuses fails
  // with the usage text even when it contains --help.
  const auto args = ParsePlayArguments(argc, argv, error);
  if (!args) {
    std::fprintf(stderr, "%s\n%s", error.c_str(), kPlayUsage);
    return 2;
  }
  if (args->Help) {
    std::fputs(kPlayUsage, stdout);
    return 0;
  }
  if (args->Version) {
    std::fputs(ProgramVersionText("quib-play").c_str(), stdout);
    return 0;
  }
  return Play(*args);
}
