// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// SDL's one owner in the engine. The transcoder's preview window and the
// player share SDL in one process; each holds a TSdlUse for the subsystems it
// needs, and a subsystem shuts down only when its last user lets go, so
// neither shuts SDL down under the other. When no user is left SDL quits
// whole, so the next user may choose other drivers.
//
// Video subsystems must be taken on the thread that will make the windows
// (SDL's rule, not ours). A TSdlUse may be made and dropped on any thread;
// the counts are guarded by one lock inside.

#include <cstdint>
#include <string>

namespace quib {

class TSdlUse {
public:
  TSdlUse() = default;
  // subsystems: SDL_INIT_* flags. Check Ok(); Error() says why not.
  explicit TSdlUse(std::uint32_t subsystems);
  ~TSdlUse();
  TSdlUse(TSdlUse&& other) noexcept;
  TSdlUse& operator=(TSdlUse&& other) noexcept;
  TSdlUse(const TSdlUse&) = delete;
  TSdlUse& operator=(const TSdlUse&) = delete;

  bool Ok() const { return Held != 0; }
  const std::string& Error() const { return ErrorText; }

private:
  void Release();

  std::uint32_t Held = 0;  // the subsystems this use started
  std::string ErrorText;
};

}  // namespace quib
