#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"

bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELM_SANITIZE=ON -DKELM_BUILD_TESTS=ON
cmake --build "$build" -j"$(nproc)"

# No test needs a sound card or a person at the screen.
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions="$root/tests/lsan.supp":print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The software GL driver draws on the test's own thread and keeps no shader cache on disk, so
# no driver thread is still running when the leak check stops the process at exit.
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
"$root/tools/fuzz.sh" 3  # a few seconds per image fuzzer
