#!/usr/bin/env bash
# Builds every libFuzzer program with clang (AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a while. A library declares its fuzzers with kelm_fuzzer(); the build
# lists them in build/fuzz/fuzzers.txt as "name program [seed folder]".
# Usage: tools/fuzz.sh [seconds per fuzzer, default 5] [name...]
# Exits non-zero when a fuzzer finds a fault; the input that shows it is kept in
# build/fuzz/findings/<fuzzer>/ and the fuzzer's output in build/fuzz/findings/<fuzzer>.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/steps.sh"
build="$root/build/fuzz"
seconds="${1:-5}"
shift || true
only=" $* "

# Optimized lightly, with line tables only: a third less compile time than -O2 -g, and a finding's
# stack still names file and line.
flags="-O1 -gline-tables-only -DNDEBUG"
step "configuring the fuzzers' build in $build (clang)"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
  -DKELM_SANITIZE=ON -DKELM_BUILD_FUZZERS=ON -DKELM_BUILD_TESTS=OFF >/dev/null
step "building the fuzzers in $build"
cmake --build "$build" -j"$(nproc)" --target kelm_fuzzers image_seed_generator

corpus="$build/corpus"
rm -rf "$corpus"
# The image fuzzers start from generated images.
"$build/lib/tovan/image_seed_generator" "$corpus"

fuzz_one() # name program [seed folder]: one fuzzer's run; a fault leaves <findings>.fault
{
  local name="$1" program="$2" seeds="${3:-}"
  mkdir -p "$corpus/$name"
  if [ -n "$seeds" ]; then cp -r "$seeds"/. "$corpus/$name/"; fi
  local findings="$build/findings/$name"
  rm -f "$findings.fault"
  mkdir -p "$findings"
  if ! "$program" -max_total_time="$seconds" -timeout=25 \
      -rss_limit_mb="$rss_mb" -malloc_limit_mb=2048 -artifact_prefix="$findings/" \
      "$corpus/$name" >"$findings.log" 2>&1 </dev/null; then
    echo "fuzz: $name fuzzer found a fault; see $findings.log" >&2
    : >"$findings.fault"
  else
    echo "fuzz: $name fuzzer ran ${seconds}s: $(grep -o 'Done [0-9]* runs' "$findings.log" | tail -1)"
  fi
}

# Each fuzzer runs on one thread and may take up to its memory limit before it stops as a fault:
# one per core at a time, but no more than the memory free now holds, or the kernel would kill
# one and that would read as a fault found.
rss_mb=3072
available_mb=$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo)
at_once=$(( available_mb / rss_mb ))
if [ "$at_once" -gt "$(nproc)" ]; then at_once=$(nproc); fi
if [ "$at_once" -lt 1 ]; then at_once=1; fi
step "running the fuzzers for ${seconds}s each, $at_once at a time ($((available_mb / 1024)) GB free, ${rss_mb} MB each)"
names=()
while read -r name program seeds; do
  [ -n "$name" ] || continue
  if [ "$only" != "  " ] && [[ "$only" != *" $name "* ]]; then continue; fi
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  fuzz_one "$name" "$program" "${seeds:-}" &
  names+=("$name")
done <"$build/fuzzers.txt"
wait

status=0
for name in "${names[@]}"; do
  if [ -e "$build/findings/$name.fault" ]; then status=1; fi
done
exit $status
