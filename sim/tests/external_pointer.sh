#!/usr/bin/env bash
# The pointer on the external monitor: with a Voyager sample mirrored (it shows the pointer), a
# program's arrow is on the monitor where it is on the virtual screen, in the arrow's own black and
# white, and it moves there without a trail. At 640 x 480 the arrow comes after the monitor is
# connected; on the 8-bit 1024 x 768 sample it was there before, and the monitor takes it along as
# it connects. Usage: external_pointer.sh CESIM
cesim=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"

# The same scenario for both samples: SAMPLE, then the steps before the wait for the monitor.
scenario() {
    cat <<SCENARIO
boot
config create-samples
config apply "$1" --answer OK OK OK
$2
wait 25000
cursor 100 100
wait 500
shot virtual $work/virtual-1.png
shot external 1 $work/external-1.png
cursor 300 200
wait 500
shot virtual $work/virtual-2.png
shot external 1 $work/external-2.png
SCENARIO
}

# check: the arrow is on the monitor at (100, 100) in the first shots and at (300, 200) in the
# second, black at its tip and black or white wherever it covers the screen; the monitor differs
# from one shot to the next only there. A 16-bit monitor is the virtual screen but for the arrow;
# an 8-bit one has the screen's colours only as near as its palette allows.
check() {
    python3 - "$here" "$work" "$1" <<'PY' || fail "the pointer on the monitor"
import sys
sys.path.insert(0, sys.argv[1])
from turn_picture import read_png
work, bpp = sys.argv[2], int(sys.argv[3])
shots = [(read_png("%s/virtual-%d.png" % (work, n)), read_png("%s/external-%d.png" % (work, n))) for n in (1, 2)]
tips = [(100, 100), (300, 200)]
w, h = shots[0][0][0], shots[0][0][1]
black, white = bytes(3), bytes([255] * 3)
# The 32 x 32 arrow has its hot spot 2 pixels into it.
under = lambda tip, x, y: tip[0] - 2 <= x < tip[0] + 30 and tip[1] - 2 <= y < tip[1] + 30
def differ(a, b):
    return [(x, y) for y in range(h) for x in range(w) if a[2][y][x] != b[2][y][x]]
for (virtual, external), tip in zip(shots, tips):
    if (external[0], external[1]) != (w, h):
        sys.exit("the monitor is %dx%d, the virtual screen %dx%d" % (external[0], external[1], w, h))
    if external[2][tip[1]][tip[0]] != black:
        sys.exit("no arrow's tip at %s on the monitor: %s" % (tip, external[2][tip[1]][tip[0]].hex()))
    if bpp == 16:
        changed = differ(virtual, external)
        far = [p for p in changed if not under(tip, *p)]
        if len(changed) < 20 or far:
            sys.exit("the monitor is not the virtual screen with an arrow at %s: %d pixels differ, %d away"
                     % (tip, len(changed), len(far)))
moved = differ(shots[0][1], shots[1][1])
for n, tip in enumerate(tips):
    mine = [p for p in moved if under(tip, *p)]
    colours = {shots[n][1][2][y][x] for (x, y) in mine}
    if len(mine) < 20 or not colours <= {black, white}:
        sys.exit("the arrow at %s: %d pixels, colours %s" % (tip, len(mine), [c.hex() for c in colours][:4]))
far = [p for p in moved if not any(under(tip, *p) for tip in tips)]
if far:
    sys.exit("the monitor changed away from the arrow (%d pixels, first at %s): a trail?" % (len(far), far[0]))
print("ok: the arrow at %s and %s, %d pixels" % (tips[0], tips[1], len(moved)))
PY
}

# SAMPLE DEPTH BEFORE: the 8-bit sample shows the arrow before its monitor is there.
for sample in "640x480 16" "1024x768 8 cursor 50 60"; do
    read -r size bpp before <<<"$sample"
    label=$size
    scenario "Colorgraphic Voyager CF $size" "$before" >"$work/scenario.txt"
    cesim_timeout=200 run run --profile ppc-421-voyager "$work/scenario.txt" || fail "the scenario"
    check "$bpp"
done
echo "ok: the Voyager's monitor shows the pointer where the virtual screen has it, at 16 and 8 bits"
