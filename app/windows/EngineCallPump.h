// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Runs the engine's main-thread calls from Qt's event loop.

#include <QObject>

namespace quib {

// Lives on the main thread; any thread wakes it by posting a call to Run by
// name. Qt then makes the queued call object itself, so nothing made on the
// posting thread is freed on the main thread behind Qt's own queue lock.
class TEngineCallPump : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  Q_INVOKABLE void Run();
  // Asks the main thread to run Run soon; from any thread.
  void Wake();
};

}  // namespace quib
