#!/usr/bin/env bash
# The desktop on a virtual screen: with the product showing a 640 x 480 screen at 90 degrees on
# the 240 x 320 panel, the shell lays its desktop out for 640 x 480 (task bar across the top,
# Today screen, menu bar along the bottom), as `cesim shot virtual` shows it; and the glass shows
# it too, turned and scaled (its three colours are there, no black is left).
# Usage: desktop_virtual.sh CESIM
cesim=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/common.sh"

cat >"$work/virtual.txt" <<SCENARIO
boot
config save-current 240 320 0 16
config set width 640
config set height 480
config set orientation 90
config set options 64
reg set $drivers OldDriverName REG_SZ DDI.DLL
reg set $drivers Display REG_SZ HLXDDI.dll
# A grey menu bar, so that the bars stand out from the white Today screen; on a Pocket PC the
# scheme's colours need the reset that starts the product's driver.
scheme save Grey
scheme colour Grey 4 0xC0C0C0
scheme apply Grey --answer OK
expect display HLXDDI.dll
expect window DesktopExplorerWindow Desktop
shot virtual $work/virtual.png
shot panel $work/panel.png
SCENARIO
timeout 100 "$cesim" run --profile ppc-421-qvga "$work/virtual.txt" >"$work/out" 2>"$work/err" </dev/null ||
    fail "the desktop on a 640 x 480 virtual screen"

dark=0x00009C white=0xFFFFFF grey=0xC6C3C6
python3 "$here/desktop_probe.py" "$work/virtual.png" 640 480 \
    "1,1=$dark" "638,24=$dark" "320,26=$white" "320,240=$white" "638,453=$white" \
    "1,454=$grey" "320,478=$grey" "638,479=$grey" >"$work/out" 2>"$work/err" ||
    fail "the virtual screen does not hold the desktop laid out for 640 x 480"
python3 "$here/desktop_probe.py" "$work/panel.png" 240 320 >"$work/out" 2>"$work/err" ||
    fail "the glass is not the panel's size"
echo "ok: the desktop is laid out for the 640 x 480 virtual screen"
