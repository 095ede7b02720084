#!/usr/bin/env bash
# The demo: runs scenarios/demo.txt on the default device in a fresh out/demo/image, as it came
# (--bare: the product comes with the demo's install step), then scenarios/demo-external.txt and
# demo-x51v.txt on handhelds with an external monitor, and prints one line per step.
# Usage: scripts/demo.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
image=out/demo/image

rm -rf "$image" out/demo/external-image out/demo/x51v-image out/demo/*.png out/demo/demo.gif
mkdir -p "$(dirname "$image")"
# SCENARIO IMAGE LOG [FLAGS...]: one run, on the profile its "# profile: NAME" line names (else the
# default).
run() {
    local scenario=$1 image=$2 log=$3 profile
    shift 3
    profile=$(sed -n 's/^# profile: *\([^ ]*\) *$/\1/p' "$scenario" | head -1)
    if ! "$build/bin/cesim" run ${profile:+--profile "$profile"} "$@" --image "$image" "$scenario" >"$log" 2>&1; then
        cat "$log"
        exit 1
    fi
    # What was installed and applied, whether it reset, and the pictures.
    grep -E "^(install|uninstall|config apply|scheme apply|restore-factory|shot|sheet|gif|device: soft reset|device: gwes: display)" "$log" |
        sed 's/^device: //'
}
run scenarios/demo.txt "$image" out/demo/demo.log --bare
run scenarios/demo-external.txt out/demo/external-image out/demo/demo-external.log
run scenarios/demo-x51v.txt out/demo/x51v-image out/demo/demo-x51v.log
echo "demo: the pictures are in out/demo/*.png, each device's in a contact sheet (contact-sheet.png,"
echo "external-sheet.png, x51v-sheet.png), the first as an animation in out/demo/demo.gif, the runs in"
echo "out/demo/demo*.log"
