#!/usr/bin/env bash
# The demo: runs scenarios/demo.txt on the default device in a fresh out/demo/image, as it came
# (--bare: the product comes with the demo's install step), and prints one line per step. Usage: scripts/demo.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
image=out/demo/image

rm -rf "$image" out/demo/*.png
mkdir -p "$(dirname "$image")"
log=out/demo/demo.log
if ! "$build/bin/cesim" run --bare --image "$image" scenarios/demo.txt >"$log" 2>&1; then
    cat "$log"
    exit 1
fi
# What was applied, whether it reset, and the pictures.
grep -E "^(install|uninstall|config apply|scheme apply|restore-factory|shot|sheet|device: soft reset|device: gwes: display)" "$log" | sed 's/^device: //'
echo "demo: the pictures are in out/demo/*.png (all of them in out/demo/contact-sheet.png), the whole run in $log"
