// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the converter asks of the desktop: open a folder in the file
// browser, open a web page, shut the computer down. Tests replace them.

#include <string>

namespace quib {

class TDesktopActions {
public:
  virtual ~TDesktopActions() = default;
  virtual void OpenFolder(const std::string& folder) = 0;
  virtual void ShutDown() = 0;
  // A desktop without a browser (a command line) opens nothing.
  virtual void OpenAddress(const std::string&) {}
};

// The desktop's default handler for folders, and systemctl for the power-off.
class TSystemDesktopActions : public TDesktopActions {
public:
  void OpenFolder(const std::string& folder) override;
  void ShutDown() override;
  void OpenAddress(const std::string& address) override;
};

}  // namespace quib
