#!/usr/bin/env bash
# Builds the libFuzzer harnesses in build-fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every reproducer and seed of each target once, then fuzzes
# each target on its corpus for a while. Exits nonzero on the first fault.
#
#   tests/fuzz/run.sh                                  every target, 5 seconds each (CI)
#   tests/fuzz/run.sh --seconds 1800 --jobs 4 bus_file one target, half an hour in 4 processes
#   tests/fuzz/run.sh --no-build --seconds 0           reproducers and seeds only
#
# Inputs that reach new code go to build-fuzz/fuzz-corpus/NAME (the seeds in tests/fuzz/corpus
# stay as they are); a fault's input goes to build-fuzz/fuzz-artifacts/NAME, and the log of each
# run to build-fuzz/fuzz-logs/NAME.log (with --jobs, each process's to
# build-fuzz/fuzz-logs/NAME.jobs/fuzz-N.log).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
here=$root/tests/fuzz

build=build-fuzz
seconds=5
jobs=1
do_build=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --no-build) do_build=0; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    -*) echo "run.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
case "$build" in /*) ;; *) build=$root/$build ;; esac
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$here"/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

if [ "$do_build" = 1 ]; then
  source tools/deps.sh
  win16_install_deps fuzz
  CC=clang CXX=clang++ cmake -S . -B "$build" -DWIN16_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    ${WIN16_CMAKE_ARGS:-} >/dev/null
  names=()
  for t in "${targets[@]}"; do names+=("fuzz_$t"); done
  cmake --build "$build" -j"$(nproc)" --target "${names[@]}"
fi

# The sanitizers stop at the first fault of any kind; fontconfig's leak-check blind spot is named
# in lsan.supp.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp"
# A harness never starts a real display or reads the developer's own profile.
export WIN16_DISPLAY=headless
unset WIN16_PROFILE WIN16_SCRIPT WIN16_TRACE

mkdir -p "$build/fuzz-logs"
for t in "${targets[@]}"; do
  bin=$build/tests/fuzz/fuzz_$t
  work=$build/fuzz-corpus/$t
  art=$build/fuzz-artifacts/$t
  log=$build/fuzz-logs/$t.log
  mkdir -p "$work" "$art"
  options=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$art/" -print_final_stats=1)
  [ -f "$here/dict/$t.dict" ] && options+=(-dict="$here/dict/$t.dict")
  dirs=("$here/corpus/$t")
  [ -d "$here/reproducers/$t" ] && dirs+=("$here/reproducers/$t")

  # Every kept input once, each on its own: a reproducer that fails again is a fault come back.
  inputs=()
  for d in "${dirs[@]}"; do
    while IFS= read -r -d '' f; do inputs+=("$f"); done < <(find "$d" -type f -print0 | sort -z)
  done
  echo "== $t: ${#inputs[@]} kept inputs"
  if ! "$bin" "${options[@]}" "${inputs[@]}" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "run.sh: $t fails on a kept input (log: $log)" >&2
    exit 1
  fi

  [ "$seconds" -gt 0 ] || continue
  echo "== $t: fuzzing for ${seconds}s on $jobs job(s)"
  fuzz=(-max_total_time="$seconds")
  if [ "$jobs" -le 1 ]; then
    if ! "$bin" "${options[@]}" "${fuzz[@]}" "$work" "${dirs[@]}" >>"$log" 2>&1; then
      tail -n 60 "$log" >&2
      echo "run.sh: $t found a fault (input in $art/, log: $log)" >&2
      exit 1
    fi
    # The last status line: executions, coverage and features.
    grep -E '^#[0-9]+' "$log" | tail -n 1 || true
    continue
  fi
  # N processes that live the whole run on one corpus folder, each taking up what the others add
  # to it. libFuzzer's fork mode starts a process for every short job instead, and the slower
  # harnesses (a desktop and its fonts set up first) spent most of their time starting.
  jobdir=$build/fuzz-logs/$t.jobs
  rm -rf "$jobdir"
  mkdir -p "$jobdir"
  if ! (cd "$jobdir" && "$bin" "${options[@]}" "${fuzz[@]}" -jobs="$jobs" -workers="$jobs" \
          "$work" "${dirs[@]}") >>"$log" 2>&1; then
    for f in "$jobdir"/fuzz-*.log; do
      grep -qE '^(==[0-9]+==ERROR|SUMMARY:|.*runtime error:)' "$f" && tail -n 60 "$f" >&2
    done
    echo "run.sh: $t found a fault (input in $art/, logs: $jobdir/)" >&2
    exit 1
  fi
  # The processes' executions summed, and the widest coverage and features any of them saw.
  cat "$jobdir"/fuzz-*.log | awk -v jobs="$jobs" '
    /^stat::number_of_executed_units:/ { runs += $2 }
    /^#[0-9]+/ { for (i = 1; i < NF; ++i) {
                   if ($i == "cov:" && $(i + 1) > cov) cov = $(i + 1)
                   if ($i == "ft:" && $(i + 1) > ft) ft = $(i + 1) } }
    END { printf "#%d executions in %d processes  cov: %d ft: %d\n", runs, jobs, cov, ft }' |
    tee -a "$log"
done
echo "run.sh: no fault in ${#targets[@]} target(s)"
