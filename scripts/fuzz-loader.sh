#!/usr/bin/env bash
# Builds the fuzzers with clang in build/fuzz and runs each a fixed number of times on a seed
# corpus: the level loader (shipped and test levels, past findings), the stored-settings reader,
# the reader of the level in progress (resume.json) and the headless script parser. Exit status
# 0: no crash found.
#   FUZZ_RUNS (default 2000, for each fuzzer), JOBS (default 4)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runs="${FUZZ_RUNS:-2000}"
jobs="${JOBS:-4}"
cmake -S tests/fuzz -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz --target level_loader_fuzz settings_reader_fuzz resume_reader_fuzz script_parser_fuzz -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# libFuzzer adds what it finds to the first corpus folder: give each a copy.
fresh_corpus() {
  local corpus="build/fuzz/corpus-$1"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  echo "$corpus"
}

corpus="$(fresh_corpus level)"
cp levels/*.json "$corpus"/
for seeds in tests/levels tests/fuzz/regressions; do
  if compgen -G "$seeds/*.json" >/dev/null; then cp "$seeds"/*.json "$corpus"/; fi
done
build/fuzz/level_loader_fuzz -runs="$runs" -seed=1 -max_len=1048576 -timeout=10 -dict=tests/fuzz/level.dict \
  -artifact_prefix=build/fuzz/ "$corpus"

corpus="$(fresh_corpus settings)"
printf '%s' '{"version":1,"ints":{"last_level":3,"level_progress":4,"mute_state":1}}' >"$corpus/good.json"
printf '%s' '{"last_level":2}' >"$corpus/unversioned.json"
# Every load of a bad file says one line; the fuzzer's own report still reaches the terminal.
build/fuzz/settings_reader_fuzz -runs="$runs" -seed=1 -max_len=4096 -timeout=10 -close_fd_mask=2 \
  -artifact_prefix=build/fuzz/settings- "$corpus"

corpus="$(fresh_corpus resume)"
printf '%s' '{"version":1,"level":1,"fingerprint":"fnv1a64:ddce91711cc8dafd","random":[1,2,3,4],"steps":[[0.01666666753590107,196],[0.02,3]],"taps":[{"frame":194,"path":[2,0,1,0],"name":"FloatingAnimation/Par/Box/Triangle A","detector":false,"accepted":true},{"frame":199,"path":[2,0,1,1],"name":"FloatingAnimation/Par/Box/Square A","detector":true,"accepted":false}]}' >"$corpus/good.json"
printf '%s' '{"version":1}' >"$corpus/nothing.json"
# A number past a double's range once crashed every stored file's reader.
printf '%s' '{"version":1,"level":1e400}' >"$corpus/past-a-double.json"
build/fuzz/resume_reader_fuzz -runs="$runs" -seed=1 -max_len=65536 -timeout=10 -close_fd_mask=2 \
  -artifact_prefix=build/fuzz/resume- "$corpus"

corpus="$(fresh_corpus script)"
cp levels/*.solution "$corpus"/
build/fuzz/script_parser_fuzz -runs="$runs" -seed=1 -max_len=65536 -timeout=10 -artifact_prefix=build/fuzz/script- "$corpus"
