#!/usr/bin/env bash
# The demo: boots the default device through scenarios/demo.txt into a fresh out/demo/image,
# printing each step. Usage: scripts/demo.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
image=out/demo/image

rm -rf "$image"
mkdir -p "$(dirname "$image")"
"$build/bin/cesim" run --image "$image" scenarios/demo.txt
echo "demo: the device image is in $image"
