#!/usr/bin/env bash
# scripts/run-benches on bad arguments: each prints its usage and fails with
# status 2 (--help prints it and succeeds), and none creates or deletes anything.
#
#   run-benches-arguments.sh SCRIPT
set -uo pipefail
script=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# A folder that is no build folder, with results of its own that must stay.
mkdir -p "$scratch/not-a-build/bench-results"
touch "$scratch/not-a-build/bench-results/kept"
# A build folder (as far as the script can tell) whose results must stay when
# the mode is wrong.
build=$scratch/build
mkdir -p "$build/tools" "$build/bin" "$build/bench-results"
printf '#!/bin/sh\nexit 0\n' >"$build/tools/bench_table"
cp "$build/tools/bench_table" "$build/bin/bench_nothing"
chmod +x "$build/tools/bench_table" "$build/bin/bench_nothing"
touch "$build/bench-results/kept"

# expect STATUS STREAM ARGS...: the run ends with STATUS and prints the usage on STREAM.
expect() {
  local want=$1 stream=$2
  shift 2
  (cd "$scratch" && bash "$script" "$@" >out 2>err)
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: run-benches $* ended with $got, not $want"
    failures=$((failures + 1))
  elif ! grep -q '^usage: scripts/run-benches BUILD \[once|full\]' "$scratch/$stream"; then
    echo "FAIL: run-benches $* printed no usage on std$stream"
    failures=$((failures + 1))
  fi
}

expect 2 err
expect 0 out --help
expect 0 out -h
expect 2 err --bogus
expect 2 err "$build" --help-me
expect 2 err "$scratch/missing"
expect 2 err "$scratch/missing" full
expect 2 err "$scratch/not-a-build"
expect 2 err "$build" bogus
expect 2 err "$build" full extra

for gone in "$scratch/missing" "$scratch/--help" "$scratch/--bogus"; do
  if [ -e "$gone" ]; then
    echo "FAIL: run-benches created $gone"
    failures=$((failures + 1))
  fi
done
for kept in "$scratch/not-a-build/bench-results/kept" "$build/bench-results/kept"; do
  if [ ! -e "$kept" ]; then
    echo "FAIL: run-benches deleted $kept"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "run-benches refuses every bad argument and touches nothing"
exit $((failures > 0))
