// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/component/TaskFFmpeg.h"

namespace quib {

TFFmpeg::~TFFmpeg() {
  // The base destructor can no longer reach InputsClosing of this class.
  EndThreads();
  ClearContext();
}

TAVProbe* TFFmpeg::InputProbe(int index) {
  if (index < 0 || index >= InputFileCount()) return nullptr;
  if (!Probes[index]) Probes[index] = std::make_unique<TAVProbe>();
  if (Probes[index]->Context() != InputFiles[index]->Context.get()) Probes[index]->AttachContext(InputFiles[index]->Context.get());
  return Probes[index].get();
}

void TFFmpeg::InputsClosing() {
  for (auto& probe : Probes)
    if (probe) probe->CloseFile();
}

}  // namespace quib
