#!/usr/bin/env bash
# Puts a program folder of its own outside the build: installs what is
# missing, builds the program, copies the executable into FOLDER and makes the
# factory database and layout files there when they are missing. A database or
# layout file already in FOLDER is kept as it is, so running this again only
# brings the executable up to date.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: bash scripts/install.sh FOLDER" >&2
  exit 2
fi
folder=$(realpath -m -- "$1")
cd "$(dirname "$0")/.."
BUILD_DIR=${BELGEON_BUILD_DIR:-build}
case "$folder/" in
  "$(realpath -m -- "$BUILD_DIR")"/*)
    echo "$folder is inside the build folder $BUILD_DIR, which a clean build deletes: choose a folder of its own." >&2
    exit 2 ;;
esac
bash scripts/install-deps.sh
bash scripts/build.sh factory_folder
mkdir -p "$folder"
# The new executable goes in under a name of its own first: a copy running
# from the folder keeps the one it started with.
cp "$BUILD_DIR/bin/belgeon" "$folder/.belgeon.new"
mv -f "$folder/.belgeon.new" "$folder/belgeon"
"$BUILD_DIR/tools/belgeon_make_factory" "$folder"
echo "Start Belgeon with: $folder/belgeon"
