#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The tests make program
# folders of their own: the run fails as well when anything in the build's
# program folder (the executable, the database and layouts a user works on)
# was added, removed or changed while they ran.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR=${BELGEON_BUILD_DIR:-build}
PROGRAM_DIR=$BUILD_DIR/bin

# Every entry of the program folder, and the checksum of every file.
program_folder_state() {
  (cd "$PROGRAM_DIR" && find . -printf '%y %m %p\n' | LC_ALL=C sort &&
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

before=$(program_folder_state)
status=0
(cd "$BUILD_DIR" && ctest --output-on-failure -j"$(nproc)" "$@") || status=$?
after=$(program_folder_state)
if [ "$before" != "$after" ]; then
  echo "The tests changed the program folder $PROGRAM_DIR (before <, after >):" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  status=1
fi
exit "$status"
