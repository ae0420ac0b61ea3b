#!/usr/bin/env bash
# Installs what the engine needs, builds everything and runs every test, headless: first in
# build/ as the game ships, then again in build-asan/ with AddressSanitizer (its leak checker
# included) and UndefinedBehaviorSanitizer, where any sanitizer report fails the run; last, the
# fuzz targets in build-fuzz/ for a few minutes (fuzz/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

# Each step says how long it took.
step() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  echo "== $name: $((SECONDS - start)) s"
  return "$status"
}

# No real display or sound card is needed: SDL draws into memory and plays into nothing,
# Qt renders off screen, and tests that need a real window or OpenGL get a virtual X server.
# A test whose connection to that server fails under a heavily loaded machine gets one more
# run; a test that fails twice fails the run.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
run_tests() {
  (cd "$1" && xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --output-on-failure --repeat until-pass:2 -j"$jobs")
}

step "packages" tools/install-deps.sh

step "plain build" sh -c "cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
                           cmake --build build -j$jobs"
step "plain tests" run_tests build

step "sanitized build" sh -c "cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                                -DTARVENOTH_SANITIZE=ON >/dev/null &&
                              cmake --build build-asan -j$jobs"

# Every sanitized process (the test programs, the game they start, the death tests' children)
# writes its AddressSanitizer and leak reports into a file of its own under reports/ rather
# than onto its error stream, so that a report fails the run even when it came from a test that
# failed once and passed on its second run, or from a child whose exit status its test expected
# to be a failure. The test support reads a child's file and fails the test that ran it; a test
# program with a report exits with a failure status of its own. UndefinedBehaviorSanitizer, in
# the same runtime, writes onto the error stream whatever its log_path: its reports are looked
# for in ctest's log, which keeps the output of every run of every test.
reports=$root/build-asan/reports
log=$root/build-asan/Testing/Temporary/LastTest.log
rm -rf "$reports" "$log"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:log_path=$reports/asan:log_exe_name=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
status=0
step "sanitized tests" run_tests build-asan || status=$?

found=0
for report in "$reports"/*; do
  [ -e "$report" ] || continue
  echo "== sanitizer report $(basename "$report")"
  cat "$report"
  found=1
done
# UndefinedBehaviorSanitizer's reports read "file:line:column: runtime error: ...".
if [ -e "$log" ] && grep -qE ':[0-9]+:[0-9]+: runtime error: ' "$log"; then
  echo "== undefined behaviour reported in the tests' output:"
  grep -E -B2 -A12 ':[0-9]+:[0-9]+: runtime error: ' "$log"
  found=1
fi
if [ "$found" -ne 0 ]; then
  echo "== the sanitizers reported faults (above)"
  exit 1
fi

# The fuzz targets, built with clang under the same sanitizers, each run for a short while on
# its corpus (the seeds and every input that once found a fault); a finding fails the run.
step "fuzz build" sh -c "CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                           -DTARVENOTH_FUZZ=ON >/dev/null &&
                         cmake --build build-fuzz -j$jobs --target fuzz_all"
step "fuzzing" fuzz/run.sh build-fuzz 15 || status=$?
exit "$status"
