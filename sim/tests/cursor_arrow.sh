#!/usr/bin/env bash
# The stylus pointer on a turned virtual screen: a program shows the arrow and moves it twice; the
# glass differs from the one before only where the arrow first was (the origin) and around its
# last place, where the virtual point (320, 240) of a 640 x 480 screen stretched onto the
# 240 x 320 panel at 90 degrees lands (panel (120, 160)): no trail of the place in between.
# Usage: cursor_arrow.sh CESIM
cesim=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/common.sh"

cat >"$work/cursor.txt" <<SCENARIO
boot
config save-current 240 320 0 16
config set width 640
config set height 480
config set orientation 90
config set zoom 1
config set options 128
reg set HKLM\\System\\GDI\\Drivers OldDriverName REG_SZ DDI.DLL
reg set HKLM\\System\\GDI\\Drivers Display REG_SZ HLXDDI.dll
reset
wait 2000
shot panel $work/before.png
cursor 100 100
wait 500
cursor 320 240
wait 500
shot panel $work/after.png
SCENARIO
timeout 100 "$cesim" run "$work/cursor.txt" >"$work/out" 2>&1 </dev/null || {
    echo "FAIL: the scenario"; cat "$work/out"; exit 1; }
python3 - "$here" "$work/before.png" "$work/after.png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from turn_picture import read_png
before, after = read_png(sys.argv[2]), read_png(sys.argv[3])
w, h = before[0], before[1]
changed = [(x, y) for y in range(h) for x in range(w) if before[2][y][x] != after[2][y][x]]
if len(changed) < 20:
    sys.exit("FAIL: the arrow is not on the glass (%d pixels changed)" % len(changed))
# The arrow shows at the origin from the start (bottom left of the turned glass) and goes from
# there; anything else that changed away from its last place is a trail.
at_end = lambda x, y: abs(x - 120) <= 32 and abs(y - 160) <= 32
at_start = lambda x, y: x < 40 and y >= h - 40
far = [(x, y) for (x, y) in changed if not at_end(x, y) and not at_start(x, y)]
if far:
    sys.exit("FAIL: %d changed pixels away from the arrow, first at %s (a trail?)" % (len(far), far[0]))
if not any(at_end(x, y) for (x, y) in changed):
    sys.exit("FAIL: nothing changed at the arrow's last place")
print("ok: the arrow is at the turned place, %d pixels, no trail" % len(changed))
PY
