#!/usr/bin/env bash
# Builds the level-loader fuzzer with clang in build/fuzz and runs it a fixed number of
# times on a seed corpus of the shipped and test levels and past findings. Exit status 0: no crash found.
#   FUZZ_RUNS (default 2000), JOBS (default 4)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runs="${FUZZ_RUNS:-2000}"
jobs="${JOBS:-4}"
cmake -S tests/fuzz -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz --target level_loader_fuzz -j "$jobs"

# libFuzzer adds what it finds to the first corpus folder: give it a copy.
corpus=build/fuzz/corpus
rm -rf "$corpus"
mkdir -p "$corpus"
cp levels/*.json "$corpus"/
for seeds in tests/levels tests/fuzz/regressions; do
  if compgen -G "$seeds/*.json" >/dev/null; then cp "$seeds"/*.json "$corpus"/; fi
done

ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  build/fuzz/level_loader_fuzz -runs="$runs" -seed=1 -max_len=1048576 -timeout=10 -dict=tests/fuzz/level.dict \
  -artifact_prefix=build/fuzz/ "$corpus"
