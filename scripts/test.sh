#!/usr/bin/env bash
# Builds and runs every test: the normal build, the sanitizer build and short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzzed=0
JOBS=${JOBS:-$(nproc)}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# One written style: every C++ file of the tree as .clang-format has it.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
# The layers as drawn: no file includes a folder above its own; every source is built.
python3 scripts/check_layers.py

# The tests build in folders of their own: build/ stays the game that the play command made.
# Whatever the tests and fuzz runs write goes there or to temporary folders, never into the
# source tree; the end of the run checks that.
untracked_before=$(git ls-files --others --exclude-standard | sort)

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-test -j"$JOBS"
(cd build-test && ctest --output-on-failure -j"$JOBS") | tee build-test/ctest.log

# AddressSanitizer + UndefinedBehaviorSanitizer build of the tests.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVL_SANITIZE=ON -DVL_BENCH=OFF >/dev/null
cmake --build build-asan -j"$JOBS"
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$JOBS") | tee build-asan/ctest.log

# Fuzz targets, each for a bounded time, seeded with the project's own files.
if ls fuzz/*.cpp >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVL_FUZZ=ON \
    -DVL_TESTS=OFF -DVL_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j"$JOBS"
  # A fixed seed and a fixed number of runs make CI's fuzzing repeatable: what passes here
  # passes there. Longer exploration: FUZZ_RUNS=-1 FUZZ_SECONDS=600 FUZZ_SEED=0.
  FUZZ_RUNS=${FUZZ_RUNS:-30000}
  FUZZ_SECONDS=${FUZZ_SECONDS:-180}
  FUZZ_SEED=${FUZZ_SEED:-1}
  pids=()
  for src in fuzz/*.cpp; do
    name=$(basename "$src" .cpp)
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    [ -d "fuzz/seeds/$name" ] && cp -r "fuzz/seeds/$name/." "$corpus/"
    # A crash's input lands beside the log, not in the source tree.
    ASAN_OPTIONS=detect_leaks=0 ./build-fuzz/"$name" -seed="$FUZZ_SEED" -runs="$FUZZ_RUNS" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/$name-" -print_final_stats=0 "$corpus" > "build-fuzz/$name.log" 2>&1 &
    pids+=("$!:$name")
  done
  fail=0
  for entry in "${pids[@]}"; do
    pid=${entry%%:*}; name=${entry#*:}
    if wait "$pid"; then echo "fuzz $name: ok"; fuzzed=$((fuzzed + 1)); else echo "fuzz $name: FAILED"; tail -40 "build-fuzz/$name.log"; fail=1; fi
  done
  [ $fail -eq 0 ]
fi

# Nothing new in the source tree (build folders are ignored by .gitignore).
untracked_after=$(git ls-files --others --exclude-standard | sort)
stray=$(comm -13 <(echo "$untracked_before") <(echo "$untracked_after"))
if [ -n "$stray" ]; then
  echo "the test run wrote into the source tree:"; echo "$stray"; exit 1
fi

# One closing line for the whole run: both test builds and the fuzz targets.
count() { sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\2 \1/p' "$1" | tail -n 1; }
read -r total1 failed1 <<<"$(count build-test/ctest.log)"
read -r total2 failed2 <<<"$(count build-asan/ctest.log)"
echo "total: $((total1 + total2 - failed1 - failed2 + fuzzed)) passed, $((failed1 + failed2)) failed"
