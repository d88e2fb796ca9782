#!/usr/bin/env bash
# The Debian packages (without architecture) that own the shared libraries the given programs
# load, directly or through other libraries, one a line, sorted. A library no package owns is an
# error: it could not have been reviewed.
#   linked_packages.sh PROGRAM...
set -euo pipefail

# The package owning PATH, also when dpkg registered it under the other side of the merged /usr.
owner() {
  local path=$1 candidates=("$1" "$(realpath "$1")")
  case $path in
    /usr/*) candidates+=("${path#/usr}") ;;
    *) candidates+=("/usr$path") ;;
  esac
  local candidate
  for candidate in "${candidates[@]}"; do
    dpkg -S "$candidate" 2>/dev/null | sed -n '1s/:.*//p' | grep . && return 0
  done
  echo "no Debian package owns $path" >&2
  return 1
}

libraries=$(ldd "$@" | sed -n 's/^[[:space:]]*[^ ]* => \(\/[^ ]*\) (0x[0-9a-f]*)$/\1/p' | sort -u)
{
  for library in $libraries; do
    owner "$library"
  done
  # The dynamic loader itself.
  ldd "$@" | sed -n 's/^[[:space:]]*\(\/[^ ]*ld-linux[^ ]*\) (0x[0-9a-f]*)$/\1/p' | sort -u |
    while read -r loader; do owner "$loader"; done
} | sort -u
