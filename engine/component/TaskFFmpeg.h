// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A task of the conversion component: a transcoder job that also describes
// its opened inputs.

#include <array>
#include <memory>

#include "engine/probe/AVProbe.h"
#include "engine/transcoder/FFmpeg.h"

namespace quib {

class TFFmpeg : public TCustomFFmpeg {
public:
  ~TFFmpeg() override;

  // A prober describing an opened input, made on first use; it lets go of
  // the input before the input closes. Null for an index without an input.
  TAVProbe* InputProbe(int index);

protected:
  void InputsClosing() override;

private:
  std::array<std::unique_ptr<TAVProbe>, MaxFiles> Probes;
};

}  // namespace quib
