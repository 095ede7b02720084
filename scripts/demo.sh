#!/usr/bin/env bash
# The demo: runs scenarios/demo.txt on the default device in a fresh out/demo/image, printing each
# step, and compares the two pictures it takes. Usage: scripts/demo.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
image=out/demo/image

rm -rf "$image" out/demo/*.png
mkdir -p "$(dirname "$image")"
"$build/bin/cesim" run --image "$image" scenarios/demo.txt
"$build/bin/cesim" compare out/demo/own-driver.png out/demo/lumaxis-direct.png
echo "demo: the pictures are in out/demo/*.png (all of them in out/demo/contact-sheet.png), the device image in $image"
