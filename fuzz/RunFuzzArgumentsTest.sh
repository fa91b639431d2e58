#!/usr/bin/env bash
# scripts/run-fuzz with arguments it cannot use: each case ends with the
# expected status and the usage, and leaves the disk as it was. Run by CTest
# with the script and a build folder that is not a fuzz build.
#   RunFuzzArgumentsTest.sh RUN_FUZZ NON_FUZZ_BUILD
set -uo pipefail
run_fuzz=$1; other_build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/empty-build"
echo 'ORVANE_FUZZ:BOOL=ON' > "$scratch/empty-build/CMakeCache.txt"
snapshot() { find "$scratch" "$other_build"/corpus "$other_build"/crashes 2>/dev/null | sort; }
before=$(snapshot)

errors=0
# name | expected status | expected text in the output | arguments...
check() {
  local name=$1 status=$2 text=$3; shift 3
  local out got
  out=$(cd "$scratch" && bash "$run_fuzz" "$@" 2>&1); got=$?
  if [ "$got" -ne "$status" ]; then echo "FAIL $name: status $got, expected $status"; errors=1; fi
  if ! grep -q -- "$text" <<<"$out"; then echo "FAIL $name: no '$text' in: $out"; errors=1; fi
  if [ "$(snapshot)" != "$before" ]; then echo "FAIL $name: the disk changed"; errors=1; before=$(snapshot); fi
}
check "no arguments"            2 "usage: scripts/run-fuzz"
check "help"                    0 "usage: scripts/run-fuzz" --help
check "a folder that is not"    2 "no such folder" "$scratch/missing"
check "a relative missing one"  2 "no such folder" missing-build 3
check "an option as the folder" 2 "no such folder" --seconds
check "three arguments"         2 "usage: scripts/run-fuzz" "$scratch/empty-build" 3 4
check "seconds not a number"    2 "not a number of seconds" "$scratch/empty-build" abc
check "zero seconds"            2 "not a number of seconds" "$scratch/empty-build" 0
check "not a fuzz build"        2 "not a build of the fuzz preset" "$other_build" 1
check "a fuzz build unbuilt"    1 "no fuzz targets" "$scratch/empty-build" 1
[ -e "$scratch/missing" ] && { echo "FAIL: a missing folder was made"; errors=1; }
[ -e "$scratch/missing-build" ] && { echo "FAIL: a missing folder was made"; errors=1; }
exit $errors
