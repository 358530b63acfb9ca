// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The common base of the engine's components (logger, prober, conversion
// component, player).

namespace quib {

class TFFBaseComponent {
public:
  TFFBaseComponent(const TFFBaseComponent&) = delete;
  TFFBaseComponent& operator=(const TFFBaseComponent&) = delete;
  virtual ~TFFBaseComponent() = default;

protected:
  TFFBaseComponent() = default;
};

}  // namespace quib
