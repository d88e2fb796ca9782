#!/usr/bin/env bash
# The install tree as a desktop sees it: `cmake --install BUILD` into a scratch prefix, then the
# programs, desktop entries, icons, AppStream metainfo and manual pages are all there and valid.
#   check_install.sh BUILD
set -uo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1; then
  cat "$prefix/install.log"
  fail "cmake --install"
  exit 1
fi

for program in vexa_cds slajdy vexa-disc vexa-polka; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program missing or not executable"
  man_page="$prefix/share/man/man1/$program.1.gz"
  if [ ! -f "$man_page" ]; then
    fail "man page of $program missing"
    continue
  fi
  # Rendered as a user's UTF-8 terminal shows it: no warning, and the page names its program.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >"$prefix/page.txt")
  [ -z "$warnings" ] || fail "man page of $program: $warnings"
  grep -q "^NAME" "$prefix/page.txt" && grep -q "^ *$program - " "$prefix/page.txt" ||
    fail "man page of $program lacks its NAME section"
done

# vexa-disc runs info and check in its helper, which it finds relative to itself.
[ -x "$prefix/libexec/vexa/vexa-disc-host" ] || fail "libexec/vexa/vexa-disc-host missing"
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/vexa-disc" info "$prefix" 2>&1 |
  grep -q "cannot start" && fail "installed vexa-disc info does not find its helper"

applications=$prefix/share/applications
for entry in vexa_cds slajdy vexa-polka; do
  file=$applications/$entry.desktop
  if [ ! -f "$file" ]; then
    fail "desktop entry $entry missing"
    continue
  fi
  desktop-file-validate "$file" || fail "desktop-file-validate $entry.desktop"
  # The entry starts an installed program and shows an installed icon, in English and Polish.
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$file")
  [ -x "$prefix/bin/$exec_program" ] || fail "$entry.desktop: Exec $exec_program is not installed"
  icon=$(sed -n 's/^Icon=//p' "$file")
  svg=$prefix/share/icons/hicolor/scalable/apps/$icon.svg
  [ -f "$svg" ] || fail "$entry.desktop: icon $icon is not installed"
  python3 -c 'import sys, xml.etree.ElementTree as t; assert t.parse(sys.argv[1]).getroot().tag.endswith("svg")' "$svg" 2>/dev/null ||
    fail "icon $icon is no SVG document"
  for key in 'Name' 'Name\[pl\]' 'Comment' 'Comment\[pl\]'; do
    grep -q "^$key=." "$file" || fail "$entry.desktop: no $key"
  done
done
grep -q '^Exec=vexa_cds %f$' "$applications/vexa_cds.desktop" || fail "vexa_cds.desktop: Exec"

metainfo=$prefix/share/metainfo/com.example.vexa.metainfo.xml
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
  appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree"
else
  fail "AppStream metainfo missing"
fi

# The installed programs run from the install tree (answering --version needs no display).
for program in vexa_cds slajdy vexa-disc vexa-polka; do
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$program" --version 2>&1)
  [[ "$version" =~ ^$program\ [0-9]+\.[0-9]+\.[0-9]+$'\n'Licence:\ GNU\ General\ Public\ License ]] ||
    fail "installed $program --version: $version"
done

# Every Debian package whose libraries the installed programs load has had its licence reviewed:
# the set equals the list in data/dependencies.tsv (package, licence, why it allows distributing
# the programs under the GPL version 2).
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
reviewed=$(grep -v -e '^#' -e '^$' "$source_dir/data/dependencies.tsv" | cut -f1 | sort -u)
linked=$(bash "$(dirname "$0")/linked_packages.sh" "$prefix"/bin/*) || fail "linked packages"
if [ "$linked" != "$reviewed" ]; then
  fail "linked packages differ from data/dependencies.tsv (< not reviewed, > no longer linked):"
  diff <(echo "$linked") <(echo "$reviewed") | grep '^[<>]'
fi

for doc in README.md copyright changelog.gz; do
  [ -f "$prefix/share/doc/vexa/$doc" ] || fail "$doc missing from the documentation"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of the install tree failed"
  exit 1
fi
echo "install tree complete and valid"
