#!/usr/bin/env bash
# Zoom at the next touch: after escape 425080 (what LXSetZoomAtNextTouch sends), the next tap on
# the glass never reaches GWES; the screen is zoomed to the pair given and the view centred on
# the tapped point. A 480 x 640 screen at 1:1 on the 240 x 320 panel, zoom 75 % at glass
# (200, 280): the view of 320 x 427 virtual pixels is centred there. Usage: zoom_next_touch.sh CESIM
cesim=$1
source "$(dirname "$0")/common.sh"
cat >"$work/zoom.txt" <<SCENARIO
boot
config save-current 240 320 0 16
config set width 480
config set height 640
config set options 64
reg set HKLM\\System\\GDI\\Drivers OldDriverName REG_SZ DDI.DLL
reg set HKLM\\System\\GDI\\Drivers Display REG_SZ HLXDDI.dll
reset
expect display HLXDDI.dll
expect escape 425038 --out 16 = 1 0 0 240 320
deliveries
escape 425080 --in 75 75
tap 200 280
wait 1000
expect escape 425038 --out 16 = 1 40 67 360 494
expect display HLXDDI.dll
deliveries
SCENARIO
timeout 100 "$cesim" run "$work/zoom.txt" >"$work/out" 2>&1 </dev/null || {
    echo "FAIL: the scenario"; cat "$work/out"; exit 1; }
after=$(sed -n '/escape 425080/,$p' "$work/out")
grep -q "soft reset" <<<"$after" && { echo "FAIL: the zoom reset the device"; exit 1; }
if grep -q "delivered WM_LBUTTON" <<<"$after"; then
    echo "FAIL: GWES saw the zooming tap"; grep "delivered" <<<"$after"; exit 1
fi
echo "ok: the tap zoomed and centred the view, and GWES saw nothing of it"
