# SPDX-License-Identifier: GPL-2.0-or-later
# Bash completion for quib-convert and quib-play, installed under both names.
# The options come from the program's own --help, so every option it has is
# offered; quib-convert's format codes come from its --list-formats.

# The long options the program's help names.
_quib_options() {
  "$1" --help 2>/dev/null | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u
}

# True when the option takes a value: its help line shows it followed by an
# upper-case placeholder ("--format CODE").
_quib_takes_value() {
  "$1" --help 2>/dev/null | grep -qE -- "^ +$2 [A-Z]"
}

_quib_complete() {
  local cur prev words cword
  _init_completion || return
  local program=$1
  case ${program##*/}:$prev in
    quib-convert:--format)
      local codes
      codes=$("$program" --list-formats 2>/dev/null | awk '$1 ~ /^[0-9]+$/ { print $1 }')
      COMPREPLY=($(compgen -W "$codes" -- "$cur"))
      return ;;
    quib-convert:--output-dir)
      _filedir -d
      return ;;
    quib-convert:--image-watermark)
      _filedir '@(bmp|BMP|png|PNG|jp?(e)g|JP?(E)G)'
      return ;;
    quib-convert:--zoom)
      COMPREPLY=($(compgen -W 'full lbox pan center' -- "$cur"))
      return ;;
    quib-play:--snapshot)
      _filedir '@(bmp|BMP)'
      return ;;
  esac
  if [[ $prev == --* ]] && _quib_takes_value "$program" "$prev"; then
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_quib_options "$program")" -- "$cur"))
    return
  fi
  _filedir
}

complete -F _quib_complete quib-convert quib-play
