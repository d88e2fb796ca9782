#!/usr/bin/env bash
# Every include runs downward: app -> features -> ui -> platform -> core -> base. The libraries
# only link downward too, but a header-only include that runs up would still compile; this finds it.
# Usage: check_includes.sh SOURCE_DIR
set -euo pipefail
cd "$1"

status=0
# refuse FOLDER PATTERN WHY: no source under FOLDER includes a header whose path matches PATTERN.
refuse() {
  local hits
  hits=$(grep -rnE --include='*.cpp' --include='*.h' "#include \"($2)" "$1" || true)
  if [ -n "$hits" ]; then
    printf '%s\n%s\n\n' "$3" "$hits"
    status=1
  fi
}

refuse base 'browser/|platform/|tools/|slajdy/|shelf/' "base/ uses nothing of the project:"
refuse platform 'browser/|tools/|slajdy/|shelf/' "platform/ uses only base/ and itself:"
refuse browser/ui 'browser/(app|search|copy|settings|catalogue|zip)/' \
  "browser/ui/ is below every feature and the app:"
for feature in search copy settings catalogue zip; do
  refuse "browser/$feature" 'browser/app/' "A feature never includes the app (browser/$feature):"
done
for top in platform base slajdy tools; do
  refuse "$top" 'browser/app/' "Nothing but the app itself includes browser/app/ ($top):"
done
# The shelf's library is a Qt-free engine (core); its window, in shelf/polka/, sits above it.
hits=$(grep -rnE --include='*.cpp' --include='*.h' --exclude-dir=polka \
  '#include ("(platform/|browser/(app|ui|copy|settings)/|tools/|slajdy/|shelf/polka/)|<Q)' shelf || true)
if [ -n "$hits" ]; then
  printf '%s\n%s\n\n' "shelf/ (but shelf/polka/) is core: no Qt, nothing above it:" "$hits"
  status=1
fi
for top in browser base platform tools slajdy; do
  refuse "$top" 'shelf/polka/' "Nothing includes the shelf window ($top):"
done
[ -d browser/shell ] && { echo "browser/shell/ is gone: its files live in browser/ui and browser/app."; status=1; }
exit $status
