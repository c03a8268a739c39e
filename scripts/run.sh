#!/usr/bin/env bash
# Installs what is missing, builds the program folder (the executable and the
# factory folder, not the tests) and starts Belgeon on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh factory_folder
exec "${BELGEON_BUILD_DIR:-build}/bin/belgeon" "$@"
