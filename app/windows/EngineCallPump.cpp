// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/EngineCallPump.h"

#include <QMetaObject>

#include "engine/runtime/MainThread.h"

namespace quib {

void TEngineCallPump::Run() { ProcessMainThreadCalls(); }

// The queued call runs Run later on the pump's own thread, even when Wake is called there.
void TEngineCallPump::Wake() { QMetaObject::invokeMethod(this, "Run", Qt::QueuedConnection); }

}  // namespace quib
