#!/usr/bin/env bash
# What building costs, on a fresh clone of this checkout's last commit:
#   1. a clean `./build.sh test`, in CPU-seconds (user + system of every process);
#   2. `qzv` built again with nothing changed;
#   3. `qzv` rebuilt after the largest .cpp of each subsystem is touched.
# Each figure is printed beside its target. Run by hand, never as a test.
#
#   bench/build_cost.sh              # on every core
#   bench/build_cost.sh --cores 2    # pinned to the first two cores, as a small CI machine
set -euo pipefail

cores=""
case "${1:-}" in
  --cores) cores="${2:?--cores needs a number}" ;;
  "") ;;
  *) echo "usage: $0 [--cores N]" >&2; exit 2 ;;
esac

repo="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
git clone -q "$repo" "$work/qzv"
cd "$work/qzv"

pin=()
[ -n "$cores" ] && pin=(taskset -c "0-$((cores - 1))")
jobs="$("${pin[@]}" nproc)"

# Runs one command, its output to the log, and sets wall, user and sys
# (bash's time counts the children it waited for). A failure ends the script.
measure() {
  local TIMEFORMAT='%R %U %S' status=0
  { time "${pin[@]}" "$@" >>"$work/log" 2>&1 || status=$?; } 2>"$work/time"
  if [ "$status" -ne 0 ]; then
    echo "$* failed:" >&2; tail -40 "$work/log" >&2; exit 1
  fi
  read -r wall user sys <"$work/time"
}

measure ./build.sh test
clean_wall="$wall"
clean_cpu="$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')"

# The median of three runs of `cmake --build build --target qzv`, after `prepare`.
qzv_seconds() {
  local prepare="$1" runs=()
  for _ in 1 2 3; do
    eval "$prepare"
    measure cmake --build build --target qzv
    runs+=("$wall")
  done
  printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p
}

noop="$(qzv_seconds :)"

printf '%-44s %10s   %s\n' "figure ($jobs cores)" "measured" "target"
printf '%-44s %8.0f s   %s\n' "clean ./build.sh test, CPU-seconds" "$clean_cpu" "1200 s (wall ${clean_wall} s)"
printf '%-44s %8.2f s   %s\n' "nothing changed: qzv up to date" "$noop" "1.5 s"
for subsystem in core channelmap installer appliance app; do
  largest="$(wc -l "$subsystem"/*.cpp | grep -v ' total$' | sort -n | tail -1 | awk '{print $2}')"
  seconds="$(qzv_seconds "touch $largest")"
  printf '%-44s %8.2f s   %s\n' "touched $largest: qzv rebuilt" "$seconds" "6 s on 8 cores"
done
