#!/usr/bin/env bash
# Builds every libFuzzer program with clang (AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a while. A library declares its fuzzers with kelm_fuzzer(); the build
# lists them in build/fuzz/fuzzers.txt as "name program [seed folder]".
# Usage: tools/fuzz.sh [seconds per fuzzer, default 5] [name...]
# Exits non-zero when a fuzzer finds a fault; the input that shows it is kept in
# build/fuzz/findings/<fuzzer>/ and the fuzzer's output in build/fuzz/findings/<fuzzer>.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds="${1:-5}"
shift || true
only=" $* "

# Optimized lightly, with line tables only: a third less compile time than -O2 -g, and a finding's
# stack still names file and line.
flags="-O1 -gline-tables-only -DNDEBUG"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
  -DKELM_SANITIZE=ON -DKELM_BUILD_FUZZERS=ON -DKELM_BUILD_TESTS=OFF >/dev/null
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
      -rss_limit_mb=3072 -malloc_limit_mb=2048 -artifact_prefix="$findings/" \
      "$corpus/$name" >"$findings.log" 2>&1 </dev/null; then
    echo "fuzz: $name fuzzer found a fault; see $findings.log" >&2
    : >"$findings.fault"
  else
    echo "fuzz: $name fuzzer ran ${seconds}s: $(grep -o 'Done [0-9]* runs' "$findings.log" | tail -1)"
  fi
}

# One fuzzer per core at a time: each runs on one thread.
names=()
while read -r name program seeds; do
  [ -n "$name" ] || continue
  if [ "$only" != "  " ] && [[ "$only" != *" $name "* ]]; then continue; fi
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  fuzz_one "$name" "$program" "${seeds:-}" &
  names+=("$name")
done <"$build/fuzzers.txt"
wait

status=0
for name in "${names[@]}"; do
  if [ -e "$build/findings/$name.fault" ]; then status=1; fi
done
exit $status
