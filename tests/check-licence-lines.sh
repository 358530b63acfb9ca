#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Fails when a source file, script or CMake file of the tree lacks the licence
# line at its top: "// SPDX-License-Identifier: GPL-2.0-or-later" on the first
# line of C and C++ files, "# SPDX-License-Identifier: GPL-2.0-or-later" on the
# first line of CMake files and scripts (the second after a "#!" line).
set -u
cd "$1" || exit 1
readonly licence="SPDX-License-Identifier: GPL-2.0-or-later"

# The files of the tree: git's list in a clone, else every file outside the
# build folders.
tree_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -path ./.git -prune -o -path './build*' -prune -o -type f -print | sed 's|^\./||'
  fi
}

# The licence line a file must carry, or nothing when it needs none.
expected_line() {
  case "$1" in
    *.c | *.cpp | *.h) echo "// $licence" ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.bash) echo "# $licence" ;;
    *) [ "$(head -c 2 "$1")" = "#!" ] && echo "# $licence" ;;
  esac
}

status=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  line=$(expected_line "$file") || continue
  [ -n "$line" ] || continue
  top=$(head -n 2 "$file")
  first=${top%%$'\n'*}
  [[ $first == "#!"* ]] && first=${top#*$'\n'}
  if [ "$first" != "$line" ]; then
    echo "$file: the first line (after a #! line) must be: $line"
    status=1
  fi
done < <(tree_files)
exit $status
