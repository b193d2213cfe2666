#!/usr/bin/env bash
# Installs what is missing, builds and runs every test twice: with the sanitizers (Debug) and
# optimized without them, since a sanitizer can hide a fault (its allocator never reuses an
# address at once). The optimized build also builds every benchmark and runs each once,
# briefly. Last, every fuzzer runs for a few seconds. Extra arguments go to both ctest runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs="$(nproc)"
source "$root/tools/steps.sh"

step "checking the packages that building, testing and fuzzing need"
bash "$root/tools/install-deps.sh" --tests

# No test needs a sound card or a person at the screen.
export SDL_AUDIODRIVER=dummy
# The software GL driver draws on the test's own thread and keeps no shader cache on disk, so
# no driver thread is still running when the leak check stops the process at exit.
export LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true

run_tests() # build folder, ctest arguments...
{
  local build="$1"
  shift
  # -noreset: by default the server resets whenever its last client leaves, and a test that
  # connects just then is refused or cut off (killed by SIGPIPE before it prints a line).
  # Two tests per core: most of a test's time goes to waiting on a window, an X server, a child
  # process or the clock, and one per core left the cores idle more than half the run.
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir "$build" --output-on-failure -j"$((2 * jobs))" "$@"
}

sanitized="$root/build/test"
step "configuring the sanitized build in $sanitized"
cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELM_SANITIZE=ON -DKELM_BUILD_TESTS=ON
step "building the sanitized build in $sanitized (the first time takes many minutes)"
cmake --build "$sanitized" -j"$jobs"
step "running the tests of the sanitized build under a virtual X server"
# The leak checker of this compiler guesses the layout of the thread-local blocks that
# libraries loaded at run time (the GL driver's) get from malloc by looking at the bytes
# around them: whether it guesses right depends on heap addresses, and when it does not, its
# tracer crashes at exit and fails the test. None of our objects live in those blocks.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0 \
LSAN_OPTIONS=suppressions="$root/tests/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_tests "$sanitized" "$@"

optimized="$root/build/release"
step "configuring the optimized build in $optimized"
cmake -S "$root" -B "$optimized" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELM_SANITIZE=OFF \
  -DKELM_BUILD_TESTS=ON -DKELM_BUILD_BENCHMARKS=ON
step "building the optimized build in $optimized (the first time takes many minutes)"
cmake --build "$optimized" -j"$jobs"
step "running the tests and benchmarks of the optimized build under a virtual X server"
run_tests "$optimized" "$@"

step "building and running the fuzzers for a few seconds each"
"$root/tools/fuzz.sh" 3
