#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: a generated sample
# clip converted by quib-convert into the default format, with the converter's
# own settings. (With a display this will start the converter's window once
# the application exists; until then both cases convert the sample.)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target quib-convert quib-sample-clip

work="$(mktemp -d /tmp/quib-sample-XXXXXX)"
echo "Making a 5 s sample clip in $work ..."
build/bin/quib-sample-clip "$work/sample.mp4" 5 640 360
build/bin/quib-convert --output-dir "$work/converted" "$work/sample.mp4"
echo "The converted sample is in $work/converted:"
ls -l "$work/converted"
