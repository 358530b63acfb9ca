#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Fails when a source file includes a header of a layer above its own. The
# layers, lowest first: engine/runtime; engine/probe and engine/transcoder
# (neither knows the other); engine/player (on the prober); engine/component;
# app/core; the tools and the windows of app/.
set -u
cd "$1" || exit 1
status=0

# check FOLDER ALLOWED-PREFIX...: every quoted include under FOLDER starts
# with one of the prefixes.
check() {
  local folder=$1
  shift
  local pattern
  pattern=$(printf '|%s' "$@")
  pattern="^(${pattern:1})"
  while IFS= read -r line; do
    local header=${line#*\"}
    header=${header%%\"*}
    if ! [[ $header =~ $pattern ]]; then
      echo "${line%%:*} includes $header"
      status=1
    fi
  done < <(grep -rHE '^#include "' "$folder" --include='*.h' --include='*.cpp' --include='*.c')
}

check engine/runtime engine/runtime/
check engine/probe engine/runtime/ engine/probe/
check engine/transcoder engine/runtime/ engine/transcoder/
check engine/player engine/runtime/ engine/probe/ engine/player/
check engine/component engine/runtime/ engine/probe/ engine/transcoder/ engine/component/
check app/core engine/ app/core/
check tools/clipmaker engine/runtime/ tools/clipmaker/
for tool in tools/*/; do
  [ "$tool" = tools/clipmaker/ ] || check "${tool%/}" engine/ app/core/ tools/common/ tools/clipmaker/ "$tool"
done
for window in app/*/; do
  [ "$window" = app/core/ ] || check "${window%/}" engine/ app/
done
exit $status
