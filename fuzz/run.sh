#!/bin/bash
# Builds the fuzzers with clang, writes their seeds and runs each for FUZZ_SECONDS
# (default 60). A failing input is left under BUILD/crashes/; keep it as a regression
# file in tests/fuzz/TARGET/ once the fault is mended, so the unit tests replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
jobs="${JOBS:-$(nproc)}"
build=build/fuzz
# libpng and libzip instrumented too, built once into ~/.cache/zelvan.
libs=$(sh fuzz/libs.sh "$jobs")
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELVAN_FUZZ=ON \
  -DZELVAN_TESTS=OFF -DZELVAN_BENCH=OFF -DZELVAN_FUZZ_LIBS="$libs" >/dev/null
cmake --build "$build" -j "$jobs"

seeds="$build/corpus/seeds"
rm -rf "$seeds"
"$build/fuzz/zelvan_fuzz_seeds" . "$build" "$seeds"

# name:max input bytes, as fuzz/targets.cpp has them
targets="preference_file:4096 progress_file:256 language_file:16384 language_pack:65536
zip_reader:65536 png:65536 ogg:65536 cursor:65536 tagged_text:4096 replay_file:65536"
failed=""
for entry in $targets; do
  name="${entry%%:*}"
  max="${entry##*:}"
  work="$build/corpus/work/$name"
  crashes="$build/crashes/$name"
  mkdir -p "$work" "$crashes" "tests/fuzz/$name"
  dict=()
  [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
  echo "== $name: $seconds s"
  # The first directory takes what the run learns; the seeds and the kept inputs are read.
  if ! ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
      "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len="$max" -timeout=10 \
      -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 "${dict[@]}" \
      -artifact_prefix="$crashes/" "$work" "$seeds/$name" "tests/fuzz/$name" \
      >"$build/crashes/$name.log" 2>&1; then
    failed="$failed $name"
    echo "   FAILED: see $build/crashes/$name.log and the input in $crashes/"
    grep -m 3 -E "ERROR|SUMMARY|broken promise|runtime error" "$build/crashes/$name.log" | sed 's/^/   /' || true
  else
    grep -E "^stat::number_of_executed_units|cov:" "$build/crashes/$name.log" | tail -1 | sed 's/^/   /'
  fi
done
if [ -n "$failed" ]; then
  echo "fuzzing found faults in:$failed"
  exit 1
fi
echo "fuzzing found nothing in $seconds s per target"
