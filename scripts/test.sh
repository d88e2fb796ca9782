#!/usr/bin/env bash
# The one test command: installs what is missing, builds everything, runs every test, then builds
# with AddressSanitizer and UndefinedBehaviorSanitizer the Qt-free core and its tests, and (in a
# tree of their own, only what they need) the search windows' tests, and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# Another clone of the repository (CI's) reuses the compiler cache of this one: ccache hashes the
# project's paths relative to the clone and leaves the build directory's own path out.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

jobs=$(nproc)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON

build=${VEXA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEXA_WERROR=$werror >/dev/null
cmake --build "$build" -j "$jobs"

asan=${VEXA_ASAN_BUILD_DIR:-build-asan}
cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEXA_CORE_ONLY=ON -DVEXA_SANITIZE=ON \
  -DVEXA_WERROR=$werror >/dev/null
cmake --build "$asan" -j "$jobs"

asan_search=${VEXA_ASAN_SEARCH_BUILD_DIR:-build-asan-search}
cmake -S . -B "$asan_search" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVEXA_SANITIZE=ON \
  -DVEXA_WERROR=$werror >/dev/null
cmake --build "$asan_search" -j "$jobs" --target search_tests

status=0
echo "== tests"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600 \
  >ctest.log 2>&1) || status=1
echo "== sanitizer tests (core)"
(cd "$asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" --timeout 900 >ctest.log 2>&1) || status=1
echo "== sanitizer tests (search windows)"
(cd "$asan_search" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
  UBSAN_OPTIONS=print_stacktrace=1 ctest -L search --output-on-failure -j "$jobs" --timeout 900 \
  >ctest.log 2>&1) || status=1

# Failures in full, then the summaries last.
grep -v -E '^\s*[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$build/ctest.log" | grep -v '^$' | \
  grep -v -E 'tests passed|tests failed|Total Test time' || true
for log in "$asan/ctest.log" "$asan_search/ctest.log"; do
  grep -v -E '^\s*[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$log" | grep -v '^$' | \
    grep -v -E 'tests passed|tests failed|Total Test time' || true
done
echo "full build:"
grep -E 'tests passed|tests failed' "$build/ctest.log"
echo "sanitizer build:"
grep -E 'tests passed|tests failed' "$asan/ctest.log"
echo "sanitizer build (search windows):"
grep -E 'tests passed|tests failed' "$asan_search/ctest.log"
exit $status
