#!/usr/bin/env bash
# Installs what is missing, builds, and starts Belgeon on its factory program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec "${BELGEON_BUILD_DIR:-build}/bin/belgeon" "$@"
