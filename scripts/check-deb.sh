#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package and proves it on a fresh Debian 12: a minimal
# bookworm system made with debootstrap, the package installed into it with
# apt, quib-convert run there on a generated clip, and the application
# started there on an Xvfb of the script's own with the clip on its command
# line, then Ctrl+Return pressed (xdotool, installed into the system after
# the package) and the converted file read back.
# Recommended packages are left out, so the declared dependencies alone must do.
# Needs root, network and debootstrap (a developer's tool: apt-get install
# debootstrap); not part of the test suite.
#   sudo bash scripts/check-deb.sh [ROOT]
# ROOT (default /tmp/quib-deb12) is made when it holds no system yet and
# removed at the end unless KEEP_ROOT=1. MIRROR overrides the Debian mirror.
# Pictures and outputs are left in build/check-deb/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="${1:-/tmp/quib-deb12}"
mirror="${MIRROR:-http://deb.debian.org/debian}"
report="$PWD/build/check-deb"
case "$root" in /*/*) ;; *) echo "check-deb: ROOT must be a folder below /, not $root" >&2; exit 1 ;; esac
[ "$(id -u)" = 0 ] || { echo "check-deb: needs root (chroot, mounts)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "check-deb: needs debootstrap" >&2; exit 1; }
bash scripts/install-deps.sh ffmpeg x11-utils

step() { printf '\n== %s\n' "$*"; }
# Copies the file into the report as the name given, and shows its streams.
show_media() {
  cp "$1" "$report/$2"
  ffprobe -v error -show_entries stream=codec_type,codec_name,width,height:format=duration -of compact "$1"
}
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

step "package"
cmake --preset default >/dev/null
cmake --build --preset default -j2
rm -f build/quib-video-converter_*.deb
(cd build && cpack -G DEB >/dev/null)
deb="$(ls build/quib-video-converter_*.deb)"
echo "$deb: $(du -h "$deb" | cut -f1)"
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ */  /'

step "fresh Debian 12 in $root"
[ -x "$root/usr/bin/apt-get" ] || debootstrap --variant=minbase bookworm "$root" "$mirror"

mounted=()
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" || true; done
  [ "${KEEP_ROOT:-0}" = 1 ] || rm -rf --one-file-system "$root"
}
trap cleanup EXIT
bind() {
  mkdir -p "$root$1"
  mount --bind "$1" "$root$1"
  mounted+=("$root$1")
}
bind /proc
bind /sys
bind /dev
bind /tmp/.X11-unix
cp /etc/resolv.conf "$root/etc/resolv.conf"

step "apt install ./$(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -q
in_root env DEBIAN_FRONTEND=noninteractive \
  sh -c "cd /tmp && apt-get install -y -q --no-install-recommends ./$(basename "$deb")" </dev/null
missing="$(in_root sh -c 'for f in /usr/bin/quib-*; do ldd "$f"; done' | grep 'not found' || true)"
[ -z "$missing" ] || { echo "check-deb: libraries missing:$missing" >&2; exit 1; }
in_root quib-libinfo

step "quib-convert on a generated clip"
mkdir -p "$report"
ffmpeg -v error -y -f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440 -t 3 \
  -c:v mpeg4 -c:a pcm_s16le "$root/tmp/clip.avi"
in_root env QUIB_DATA_DIR=/tmp/convert quib-convert --output-dir /tmp/out /tmp/clip.avi
show_media "$root/tmp/out/clip_(new).mp4" quib-convert.mp4

step "quib-video-converter starts"
fifo="$(mktemp -u /tmp/quib-xvfb-XXXXXX)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
read -r -t 20 number <"$fifo"
rm -f "$fifo"
export DISPLAY=":$number"
in_root env DISPLAY="$DISPLAY" QUIB_DATA_DIR=/tmp/data quib-video-converter /tmp/clip.avi \
  >"$report/app.log" 2>&1 &
app=$!
sleep 8
kill -0 "$app" || { echo "check-deb: the application ended:" >&2; cat "$report/app.log" >&2; exit 1; }
windows="$(xwininfo -root -tree | grep -i 'Quib RAV' || true)"
[ -n "$windows" ] || { echo "check-deb: no main window" >&2; exit 1; }
sed -n 1p <<<"$windows"
size="$(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')"
ffmpeg -v error -y -f x11grab -video_size "$size" -i "$DISPLAY" -frames:v 1 "$report/screen.png"
echo "screenshot: $report/screen.png"

step "Ctrl+Return in the application converts the clip"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends xdotool </dev/null >/dev/null
# No window manager: a click on the title label makes the window active.
in_root env DISPLAY="$DISPLAY" xdotool search --limit 1 --name '^Quib RAV' mousemove --window %1 150 20 click 1
sleep 1
in_root env DISPLAY="$DISPLAY" xdotool key ctrl+Return
converted="$root/root/Videos/videoconverter/clip_(new).mp4"
last=-1
for _ in $(seq 60); do
  sleep 1
  size_now="$(stat -c %s "$converted" 2>/dev/null || echo 0)"
  [ "$size_now" -gt 0 ] && [ "$size_now" = "$last" ] && break
  last="$size_now"
done
show_media "$converted" application.mp4
ffmpeg -v error -y -f x11grab -video_size "$size" -i "$DISPLAY" -frames:v 1 "$report/converted.png"
echo "screenshot: $report/converted.png"
echo
echo "check-deb: the package installs on a fresh Debian 12, converts, starts and converts from its window"
