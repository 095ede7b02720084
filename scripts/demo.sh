#!/usr/bin/env bash
# The demo: runs scenarios/demo.txt on the default device in a fresh out/demo/image and prints one
# line per step. Usage: scripts/demo.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
image=out/demo/image

rm -rf "$image" out/demo/*.png out/demo/demo.gif
mkdir -p "$(dirname "$image")"
log=out/demo/demo.log
if ! "$build/bin/cesim" run --image "$image" scenarios/demo.txt >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
# What was applied, whether it reset, and the pictures.
grep -E "^(config apply|scheme apply|restore-factory|shot|sheet|gif|device: soft reset|device: gwes: display)" "$log" | sed 's/^device: //'
echo "demo: the pictures are in out/demo/*.png (all of them in out/demo/contact-sheet.png, the run as an animation in out/demo/demo.gif), the whole run in $log"
