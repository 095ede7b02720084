#!/usr/bin/env bash
# The product's pop-up menu on the glass of a turned 640 x 480 virtual screen: HLXMenu.exe's menu
# centred on the view with its Zoom sub-menu cascaded and the sample's zoom ticked, pixel for pixel
# as the reference (made once and checked by eye); then "75%" zooms the view.
# Usage: menu_glass.sh CESIM REFERENCE.png (MAKE_REFERENCE=1 writes the reference anew, to be
# checked by eye before it is kept)
cesim=$1 reference=$2
source "$(dirname "$0")/common.sh"

cat >"$work/menu.txt" <<SCENARIO
boot
config create-samples
config apply "Landscape 640x480" --answer OK OK
answer menu --open
run \\Windows\\HLXMenu.exe
pick menu Zoom
expect menu "Zoom/Stretch to screen" checked
shot panel $work/menu-open.png
pick menu Zoom/75%
expect config current zoom 75
expect escape 425038 --out 16 = 1 0 0 427 320
SCENARIO
run run --image "$work/image" "$work/menu.txt"
[ "$status" -eq 0 ] || fail "the scenario exited $status"
says "run: pop-up menu at (320, 240): open on the glass"
if [ -n "${MAKE_REFERENCE:-}" ]; then cp "$work/menu-open.png" "$reference"; fi
timeout 50 "$cesim" compare "$work/menu-open.png" "$reference" >"$work/out" 2>"$work/err" </dev/null ||
    fail "the open menu is not the reference's"
echo "ok: the open menu is the reference's, and 75% zooms"
