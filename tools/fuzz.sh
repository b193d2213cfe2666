#!/usr/bin/env bash
# Builds the image fuzzers with clang (AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a while on a freshly generated seed corpus.
# Usage: tools/fuzz.sh [seconds per fuzzer, default 5]
# Exits non-zero when a fuzzer finds a fault; the input that shows it is kept in
# build/fuzz/findings/<fuzzer>/ and the fuzzer's output in build/fuzz/findings/<fuzzer>.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"
seconds="${1:-5}"
fuzzers="png jpeg jpt convert"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKELM_SANITIZE=ON -DKELM_BUILD_FUZZERS=ON -DKELM_BUILD_TESTS=OFF >/dev/null
targets="image_seed_generator"
for name in $fuzzers; do targets="$targets ${name}_fuzzer"; done
targets="$targets dataset_fuzzer"
cmake --build "$build" -j"$(nproc)" --target $targets

corpus="$build/corpus"
rm -rf "$corpus"
"$build/lib/tovan/image_seed_generator" "$corpus"

# Runs one fuzzer on its corpus folder; status becomes 1 when it finds a fault.
run_fuzzer() {
  local name=$1 program=$2
  local findings="$build/findings/$name"
  mkdir -p "$findings"
  if ! "$program" -max_total_time="$seconds" -timeout=25 \
      -rss_limit_mb=3072 -malloc_limit_mb=2048 -artifact_prefix="$findings/" \
      "$corpus/$name" >"$findings.log" 2>&1; then
    echo "fuzz: $name fuzzer found a fault; see $findings.log" >&2
    status=1
  else
    echo "fuzz: $name fuzzer ran ${seconds}s: $(grep -o 'Done [0-9]* runs' "$findings.log" | tail -1)"
  fi
}

status=0
for name in $fuzzers; do
  run_fuzzer "$name" "$build/lib/tovan/${name}_fuzzer"
done

# The dataset fuzzer starts from the seeds kept beside it.
mkdir -p "$corpus/dataset"
cp "$root"/lib/tovanui/fuzz/seeds/* "$corpus/dataset/"
run_fuzzer dataset "$build/lib/tovanui/dataset_fuzzer"
exit $status
