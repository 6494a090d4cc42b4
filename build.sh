#!/usr/bin/env bash
# Sets up, builds and then runs the program (./build.sh run) or the tests (./build.sh test);
# ./build.sh asan builds in build-asan with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs the whole test suite there, ending at the first report.
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite
          fontconfig fonts-dejavu-core fonts-liberation2)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
# Another process (an unattended upgrade, a second build) may hold the package
# manager for a while: wait for it up to this long rather than fail at once.
# apt-get install waits for the dpkg lock itself; the lists lock of
# apt-get update, and the archives lock, it does not wait for: try again.
apt_wait=300
apt_busy=""
apt_get() {
  local deadline=$((SECONDS + apt_wait)) errors
  errors=$(mktemp)
  while :; do
    if $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$apt_wait" "$@" 2>"$errors"; then
      rm -f "$errors"
      return 0
    fi
    apt_busy=""
    grep -q "Could not get lock" "$errors" && apt_busy=yes
    if [ -n "$apt_busy" ] && [ $SECONDS -lt $deadline ]; then
      [ -n "${apt_told:-}" ] || echo "$0: the package manager is busy, waiting up to $apt_wait seconds: $(grep -m1 "Could not get lock" "$errors")" >&2
      apt_told=yes
      sleep 5
      continue
    fi
    cat "$errors" >&2
    rm -f "$errors"
    return 1
  done
}
if [ ${#missing[@]} -gt 0 ]; then
  echo "$0: installing ${missing[*]}"
  if ! apt_get update -qq || ! apt_get install -y -qq --no-install-recommends "${missing[@]}"; then
    reason="apt-get failed (see above)"
    [ -n "$apt_busy" ] && reason="another process held the package manager for more than $apt_wait seconds"
    echo "$0: could not install ${missing[*]}: $reason" >&2
    exit 1
  fi
fi

mode="${1:-run}"
build=build
# Warnings fail the build: it is warning-free on Debian 12's compiler and stays so.
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZV_WARNINGS_AS_ERRORS=ON)
case "$mode" in
  run|test) ;;
  asan) build=build-asan; options+=(-DQZV_SANITIZE=ON) ;;
  *)    echo "usage: $0 [run|test|asan]" >&2; exit 2 ;;
esac

# A build folder made by another generator (older checkouts used make) is configured afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S . -B "$build" -G Ninja "${options[@]}" >/dev/null
# Running needs only the program, its data files and the simulated card; the tests need everything.
targets=(all)
[ "$mode" = run ] && targets=(qzv cardsim mkcard)
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

case "$mode" in
  run)  exec build/program/qzv "${@:2}" ;;
  test) (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
        # Root passes every permission check: the rows that skip for it run again as a user who does not.
        tools/unprivileged-tests.sh build ;;
  asan) cd build-asan
        export ASAN_OPTIONS="halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
        export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
        QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" ;;
esac
