#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Fails when a program in the given folder links a media library or SDL at
# link time: the engine binds them at run time only.
set -u
status=0
for program in "$1"/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  linked=$(ldd "$program" 2>/dev/null | grep -E 'lib(av|sw|postproc)[a-z]*\.so|libSDL')
  if [ -n "$linked" ]; then
    echo "$program links: $linked"
    status=1
  fi
done
exit $status
