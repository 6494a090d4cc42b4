#!/usr/bin/env bash
# Root passes every permission check, so the rows of the tests that need one
# (a read-only file, a folder that cannot be written) skip when root runs the
# suite, as CI does. Run as root, this runs the test classes that look at who
# runs them once more as an unprivileged user, so that those rows never rot.
# Run as anyone else it has nothing to add: the suite already ran as them.
#
#   tools/unprivileged-tests.sh [BUILD_FOLDER]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || exit 0

build=$(realpath "${1:-build}")
user=nobody
group=$(id -gn "$user")
as_user=(setpriv --reuid="$user" --regid="$group" --clear-groups --no-new-privs)

# The classes that ask who runs them: tests/<folder>/tst_<name>.cpp is
# `tst_<folder> tst_<name>` in the build.
mapfile -t sources < <(grep -lE '\bgete?uid\(' tests/*/tst_*.cpp | sort)
if [ ${#sources[@]} -eq 0 ]; then
  echo "$0: no test class looks at who runs it" >&2
  exit 1
fi

# The user must reach the test programs and the data files they copy.
if ! "${as_user[@]}" test -x "$build/tests/tst_core" -a -r "$build/program/empty.mdb"; then
  reached=""
  closed=""
  IFS=/ read -ra parts <<< "${build#/}"
  for part in "${parts[@]}"; do
    if ! "${as_user[@]}" test -x "$reached/$part"; then
      closed="$reached/$part"
      break
    fi
    reached="$reached/$part"
  done
  if [ -n "$closed" ]; then
    echo "$0: $user cannot reach the build $build: the folder $closed lets only its owner in;" \
         "give others search access (chmod o+x $closed) or build elsewhere" >&2
  else
    echo "$0: $user cannot read the test programs and data files in $build (built under a umask that closes them?)" >&2
  fi
  exit 1
fi

# A private home, temporary folder and runtime folder of the user's own.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/tmp" "$scratch/runtime"
chmod 700 "$scratch/runtime"
chown -R "$user:$group" "$scratch"
umask 022

failed=()
for source in "${sources[@]}"; do
  folder=$(basename "$(dirname "$source")")
  name=$(basename "$source" .cpp)
  log="$scratch/$folder-$name.log"
  start=$SECONDS
  if env HOME="$scratch/home" TMPDIR="$scratch/tmp" XDG_RUNTIME_DIR="$scratch/runtime" \
         XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache" \
         XDG_DATA_HOME="$scratch/home/.local/share" QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false' \
         timeout 240 "${as_user[@]}" "$build/tests/tst_$folder" "$name" >"$log" 2>&1; then
    echo "as $user: $folder/$name passed ($((SECONDS - start)) s)"
  else
    cat "$log"
    echo "as $user: $folder/$name FAILED"
    failed+=("$folder/$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "$0: failed as $user: ${failed[*]}" >&2
  exit 1
fi
