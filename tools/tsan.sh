#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer and runs the threaded ones, each many times so a
# race cannot hide by chance. Any finding fails the run.
# A test folder names its threaded tests in a file "tsan.txt": one line per test program,
# "<test target> <gtest filter>"; lines starting with "#" are comments.
# Usage: tools/tsan.sh [repeat count, default 20]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/tsan"
jobs=${KELM_JOBS:-$(nproc)}
repeat=${1:-20}

lists=$(cd "$root" && find lib platform src -name tsan.txt -path '*tests*' 2>/dev/null | sort)
entries=$(cd "$root" && cat $lists | grep -v '^\s*#' | grep -v '^\s*$')
targets=$(echo "$entries" | awk '{print $1}' | sort -u)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELM_SANITIZE=thread -DKELM_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j"$jobs" --target $targets

# halt_on_error stops at the first race; exitcode makes a finding a failure even
# when every expectation held.
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
while read -r target filter; do
  program=$(find "$build" -type f -name "$target" -perm -u+x | head -1)
  echo "tsan: $target --gtest_filter=$filter (x$repeat)"
  "$program" --gtest_filter="$filter" --gtest_repeat="$repeat" --gtest_brief=1
done <<<"$entries"
