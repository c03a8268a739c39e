#!/usr/bin/env bash
# Configures and builds into ./build (or $BELGEON_BUILD_DIR): the targets named
# as arguments, or everything (the program, its tests and benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BELGEON_BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"
