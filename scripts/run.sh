#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds, and runs the main job: it prints the media
# libraries the engine binds and makes a sample clip once, in the cache folder
# ($XDG_CACHE_HOME/quibvidira, ~/.cache/quibvidira by default). With a display
# it starts the converter with the clip in its list; without one it converts the
# clip with quib-convert into the selected format, with the converter's own
# settings, into the cache folder's "converted" (emptied first).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target quib-libinfo quib-convert quib-sample-clip quib-video-converter

build/bin/quib-libinfo

cache_home="${XDG_CACHE_HOME:-}"
# A relative XDG_CACHE_HOME is to be ignored.
[[ $cache_home == /* ]] || cache_home="$HOME/.cache"
work="$cache_home/quibvidira"
sample="$work/sample.mp4"
mkdir -p "$work"
# Made again only when missing or older than the program that makes it.
if [ ! -s "$sample" ] || [ build/bin/quib-sample-clip -nt "$sample" ]; then
  echo "Making a 5 s sample clip in $work ..."
  partial="$(mktemp "$work/sample-XXXXXX.mp4")"
  trap 'rm -f "$partial"' EXIT
  build/bin/quib-sample-clip "$partial" 5 640 360
  mv -f "$partial" "$sample"
  trap - EXIT
else
  echo "The sample clip is $sample"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting the converter with the sample in its list ..."
  exec build/bin/quib-video-converter "$sample"
fi
rm -rf "$work/converted"
build/bin/quib-convert --output-dir "$work/converted" "$sample"
echo "The converted sample is in $work/converted:"
ls -l "$work/converted"
