#!/usr/bin/env bash
# Sets up, builds and then runs the program (./build.sh run) or the tests (./build.sh test).
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake make g++ qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6-sqlite
          fontconfig fonts-dejavu-core fonts-liberation2)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Running needs only the program, its data files and the simulated card; the tests need everything.
targets=(all)
[ "${1:-run}" = run ] && targets=(qzv cardsim mkcard)
cmake --build build -j "$(nproc)" --target "${targets[@]}"

case "${1:-run}" in
  run)  exec build/program/qzv "${@:2}" ;;
  test) cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" ;;
  *)    echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac
