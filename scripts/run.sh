#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds, and runs the main job: it prints the media
# libraries the engine binds and makes a sample clip. With a display it starts
# the converter with the clip in its list; without one it converts the clip
# with quib-convert into the selected format, with the converter's own settings.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target quib-libinfo quib-convert quib-sample-clip quib-video-converter

build/bin/quib-libinfo

work="$(mktemp -d /tmp/quib-sample-XXXXXX)"
echo "Making a 5 s sample clip in $work ..."
build/bin/quib-sample-clip "$work/sample.mp4" 5 640 360
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the converter with the sample in its list ..."
  exec build/bin/quib-video-converter "$work/sample.mp4"
fi
build/bin/quib-convert --output-dir "$work/converted" "$work/sample.mp4"
echo "The converted sample is in $work/converted:"
ls -l "$work/converted"
