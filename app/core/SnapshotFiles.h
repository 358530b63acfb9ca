// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Snapshots of the picture on screen: a full-size and a panel-size picture,
// each as BMP and JPEG as the settings ask, into the snapshot folder. Each
// snapshot overwrites the files of the previous one.

#include <QImage>

#include <string>
#include <vector>

#include "app/core/SettingsStore.h"

namespace quib {

// The size of the small snapshot: the preview panel's.
inline constexpr int kSnapshotSmallWidth = 370;
inline constexpr int kSnapshotSmallHeight = 240;

struct TSnapshotOptions {
  bool FullSize = true;
  bool SmallSize = true;
  bool Bmp = true;
  bool Jpg = true;
  int Quality = 30;
};

TSnapshotOptions SnapshotOptionsOf(const TSettingsStore& settings);

// The frame stretched over the panel's size; the proportions are not kept.
QImage SmallSnapshot(const QImage& frame);

// Writes "Snapshot_full.bmp", "Snapshot_small.bmp", "Snapshot_full.jpg" and
// "Snapshot_small.jpg" as the options ask, in that order, into the folder
// (which exists). Returns the files written; raises EEngineError when one
// cannot be written.
std::vector<std::string> WriteSnapshotFiles(const std::string& folder, const QImage& full, const QImage& small,
                                            const TSnapshotOptions& options);

}  // namespace quib
