#!/usr/bin/env bash
# Runs fuzz targets of a fuzz build on their corpora for a fixed time each:
#
#   fuzz/run.sh BUILD-DIR SECONDS [TARGET...]      (default: every target in fuzz/corpus/)
#
# Each run starts by replaying the whole corpus of fuzz/corpus/<target>/ (the seeds and the
# inputs that once found a fault), then mutates for the given time. New inputs go to a
# scratch folder, not into the repository. A crash, a leak, undefined behaviour, a time-out
# or running out of memory stops the run with the input saved under fuzz-findings/ of the
# build folder, and the script fails.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
seconds="$2"
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$here"/corpus/*/; do
    targets+=("$(basename "$dir")")
  done
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
# Leaks are looked for after every input that allocated more than it freed. The definitions
# and the interpreter live until the process ends, which the engine leaves to the operating
# system, so there is no check at exit.
# The reports go to the error stream, which the run keeps in its log: options of the caller's
# (a sanitized test run's, which write reports into files) are not taken over.
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="leak_check_at_exit=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
findings="$build/fuzz-findings"
mkdir -p "$findings"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

failed=()
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  start=$(date +%s)
  "$build/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
      -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$scratch/$target" "$here/corpus/$target" > "$scratch/$target.log" 2>&1
  status=$?
  stats=$(grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)" "$scratch/$target.log" | tr '\n' ' ')
  cov=$(grep -oE "cov: [0-9]+ ft: [0-9]+ corp: [0-9]+" "$scratch/$target.log" | tail -1)
  echo "fuzz_$target: status $status in $(( $(date +%s) - start )) s; $cov; $stats"
  if [ $status -ne 0 ]; then
    failed+=("$target")
    grep -E -A40 "^==[0-9]+==ERROR|runtime error|^==[0-9]+== ERROR|deadly signal|timeout|out-of-memory" \
      "$scratch/$target.log" | head -80
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $findings)"
  exit 1
fi
