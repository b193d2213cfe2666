#!/usr/bin/env bash
# Builds the foundation tests with ThreadSanitizer and runs the threaded ones
# (log, mutex, thread). Any finding fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/tsan"
jobs=${KELM_JOBS:-$(nproc)}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELM_SANITIZE=thread -DKELM_BUILD_TESTS=ON >/dev/null
cmake --build "$build" -j"$jobs" --target quarn_tests tovan_tests

# halt_on_error stops at the first race; exitcode makes a finding a failure even
# when every expectation held.
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
"$build/lib/quarn/quarn_tests" --gtest_filter='Log.*:Mutex.*:Thread.*' "$@"
# The background texture loader: loader and decoder threads against the main thread.
"$build/lib/tovan/tovan_tests" --gtest_filter='AsyncLoading*:Texture.FileTextures*'
