#!/usr/bin/env bash
# The installed framework as a game team outside this repository has it: a
# prefix that was installed and then moved, with the build and source trees out
# of reach (empty folders mounted over them, in a mount namespace of the test's
# own), so that nothing can lean on a path of the build.
#   InstalledCopy.sh prepare WORK BUILD_DIR SOURCE_DIR   install, move, copy the test projects
#   InstalledCopy.sh package WORK HIDDEN...              the package checks (cmake/tests/package)
#   InstalledCopy.sh ship WORK HIDDEN...                 the guide's "Ship your game", line by line
#   InstalledCopy.sh clean WORK
# WORK lies outside every HIDDEN folder. The compiler is CXX's (the build's).
set -euo pipefail

step=$1 work=$2
shift 2

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# Runs this script again as "inside-<step>" where the HIDDEN folders are empty.
hidden() {
  mkdir -p "$work/empty"
  local mounts=""
  for dir in "$@"; do mounts+="mount --bind '$work/empty' '$dir' && "; done
  local ns=(unshare --mount)
  [ "$(id -u)" -eq 0 ] || ns=(unshare --user --map-root-user --mount)
  cd "$work"
  exec "${ns[@]}" bash -c "${mounts}exec bash '$work/InstalledCopy.sh' 'inside-$step' '$work' $*"
}

# What the boot of the shipped game prints when the "Login" scene runs the game.
check_boot() {
  local out=$1
  for line in "[test] StartGame!!!" "[MyGame] the game runs" "[MyGame] title: My Game"; do
    grep -qF -- "$line" "$out" || fail "the boot did not print \"$line\": $(cat "$out")"
  done
}

# A free loopback port for the content server.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

case $step in
prepare)
  build=$1 source=$2
  rm -rf "$work"
  mkdir -p "$work"
  cmake --install "$build" --prefix "$work/installed" >"$work/install.txt"
  mv "$work/installed" "$work/orvane"
  cp "$source/cmake/tests/InstalledCopy.sh" "$work/"
  cp -r "$source/cmake/tests/package" "$work/package"
  cp -r "$source/docs/guide/ship" "$work/game"
  ;;
clean)
  rm -rf "$work"
  ;;
package | ship)
  hidden "$@"
  ;;
inside-package)
  for dir in "$@"; do [ -z "$(ls -A "$dir")" ] || fail "$dir is still in reach"; done
  # The VM finds libjvm and uses SIGSEGV itself; its memory stays to the end.
  export ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0
  cd "$work/package"
  cmake -S . -B build -DCMAKE_PREFIX_PATH="$work/orvane" -DEXPECTED_PREFIX="$work/orvane" >build.txt 2>&1 ||
    fail "configuring the package checks: $(cat build.txt)"
  cmake --build build >>build.txt 2>&1 || fail "building the package checks: $(cat build.txt)"
  build/start_java_vm
  ;;
inside-ship)
  for dir in "$@"; do [ -z "$(ls -A "$dir")" ] || fail "$dir is still in reach"; done
  export ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0
  ORVANE=$work/orvane
  cd "$work/game"
  # The lines of docs/guide.md, "Ship your game".
  cmake -S . -B build -DCMAKE_PREFIX_PATH=$ORVANE >build.txt 2>&1 || fail "configuring the game: $(cat build.txt)"
  cmake --build build >>build.txt 2>&1 || fail "building the game: $(cat build.txt)"
  $ORVANE/bin/content keygen keys/private.pem ship/public.pem
  $ORVANE/bin/content build build/content/game.content.json --key keys/private.pem --server ship/server --app ship/app
  cp $ORVANE/share/Orvane/app/settings.json ship/settings.json
  $ORVANE/bin/orvane_app --settings ship/settings.json --server file://$PWD/ship/server >boot-folder.txt 2>&1 ||
    fail "the boot from the folder ended with $?: $(cat boot-folder.txt)"
  check_boot boot-folder.txt
  PORT=$(free_port)
  python3 -m http.server $PORT --bind 127.0.0.1 --directory ship/server >server.txt 2>&1 &
  for _ in $(seq 100); do python3 -c "import socket; socket.create_connection(('127.0.0.1', $PORT))" 2>/dev/null && break; sleep 0.1; done
  rm -rf ship/cache
  $ORVANE/bin/orvane_app --settings ship/settings.json --server http://127.0.0.1:$PORT --allow-http >boot-http.txt 2>&1 ||
    fail "the boot over http ended with $?: $(cat boot-http.txt)"
  kill $!
  check_boot boot-http.txt
  grep -q '"GET /bundles/' server.txt || fail "the boot over http fetched no bundle from the server: $(cat server.txt)"
  ;;
*)
  fail "unknown step $step"
  ;;
esac
