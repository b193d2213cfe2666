#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks optimized and runs them all under a virtual
# X server, one program at a time. Each program's whole output goes to
# build/bench/results/<program>.txt; the summary prints every benchmark's "ratio" counter
# (Kelm against the bare library or program measured in the same run). Arguments name
# programs to run (default: all), e.g. `bash tools/bench.sh lua_calls text_layout`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"

bash "$root/tools/install-deps.sh" --tests
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELM_SANITIZE=OFF \
  -DKELM_BUILD_TESTS=OFF -DKELM_BUILD_BENCHMARKS=ON
cmake --build "$build" -j"$(nproc)"

export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true
results="$build/results"
mkdir -p "$results"

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  for source in "$root"/benchmarks/*.cpp; do
    programs+=("$(basename "$source" .cpp)")
  done
fi

failed=0
for name in "${programs[@]}"; do
  program="$build/benchmarks/$name"
  if [ ! -x "$program" ]; then
    echo "$name: not built" >&2
    failed=1
    continue
  fi
  echo "== $name"
  if ! (cd "$build/benchmarks" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$program") > "$results/$name.txt" 2>&1; then
    echo "   failed; see $results/$name.txt"
    failed=1
  fi
  # "BM_Name  time  cpu  iterations  counters": the name and its ratio.
  awk '/ratio=/ { for (i = 1; i <= NF; ++i) if ($i ~ /^ratio=/) printf "   %-40s %s\n", $1, $i }' "$results/$name.txt"
done
exit "$failed"
