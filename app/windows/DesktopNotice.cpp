// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/windows/DesktopNotice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace quib {

void ShowDesktopNotice(const QString& title, const QString& text) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString service = "org.freedesktop.Notifications";
  // Returns silently without a session bus or a registered notification service.
  if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service)) return;
  QDBusMessage call = QDBusMessage::createMethodCall(service, "/org/freedesktop/Notifications", service, "Notify");
  // The Notify arguments are: application name, 0 for a new notice, icon name, title, body, no
  // actions, no hints, and -1 for the server's default timeout.
  call << QString("Quib Video Converter") << 0u << QString("quib-video-converter") << title << text << QStringList()
       << QVariantMap() << -1;
  // The call is asynchronous; no reply is awaited.
  bus.asyncCall(call);
}

}  // namespace quib
