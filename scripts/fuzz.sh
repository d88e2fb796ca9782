#!/usr/bin/env bash
# Runs one libFuzzer target of the ZIP unit for a number of seconds (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer; not part of CI):
#   scripts/fuzz.sh fuzz_zip_archive 600
#   scripts/fuzz.sh fuzz_inflate 600
# Seeds come from archives made on the spot by zip and Python's zipfile; the corpus grows in
# build-fuzz/corpus/TARGET and crashes land in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh fuzz_zip_archive|fuzz_inflate SECONDS}
seconds=${2:?usage: scripts/fuzz.sh TARGET SECONDS}

bash scripts/setup.sh
build=${VEXA_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEXA_CORE_ONLY=ON -DVEXA_SANITIZE=ON -DVEXA_FUZZ=ON >/dev/null
cmake --build "$build" --target "$target"

build=$(realpath "$build")
corpus="$build/corpus/$target"
seeds="$build/seeds/$target"
mkdir -p "$corpus" "$seeds" "$build/crashes"
if [ -z "$(ls -A "$seeds")" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/src/Dir/Sub"
  seq 1 300 >"$work/src/Dir/Numbers.TXT"
  printf 'vexa %.0s' $(seq 1 100) >"$work/src/Dir/Sub/text.txt"
  head -c 2000 /dev/urandom >"$work/src/noise.bin"
  : >"$work/src/empty"
  if [ "$target" = fuzz_zip_archive ]; then
    (cd "$work/src" &&
      for level in 0 1 6 9; do zip -q -r "-$level" "$seeds/level$level.zip" .; done &&
      zip -q -r -P pw "$seeds/secret.zip" . &&
      zip -q -r - . >"$seeds/stream.zip" &&
      zip -q -r -P pw - . >"$seeds/stream-secret.zip" &&
      python3 -c 'import zipfile,sys
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Zażółć/gęślą.txt", "jaźń " * 50)
    z.writestr("dir/", "")' "$seeds/utf8.zip")
  else
    python3 - "$seeds" "$work/src" <<'PY'
import os, sys, zlib
seeds, src = sys.argv[1], sys.argv[2]
data = [open(os.path.join(r, f), "rb").read() for r, _, fs in os.walk(src) for f in fs]
for i, d in enumerate(data):
    for level in (0, 1, 6, 9):
        c = zlib.compressobj(level, zlib.DEFLATED, -15)
        open(os.path.join(seeds, "s%d_%d.deflate" % (i, level)), "wb").write(c.compress(d) + c.flush())
    c = zlib.compressobj(6, zlib.DEFLATED, -15, 9, zlib.Z_FIXED)
    open(os.path.join(seeds, "s%d_fixed.deflate" % i), "wb").write(c.compress(d) + c.flush())
PY
  fi
fi

ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/tests/zip/fuzz/$target" "$corpus" "$seeds" -max_total_time="$seconds" \
  -max_len=200000 -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$build/crashes/" -print_final_stats=1
