#!/usr/bin/env bash
# Screenshots from the command line and from scenarios, and comparing them: `cesim shot panel`,
# `cesim pixel panel` and `cesim compare`. Usage: shots.sh CESIM
cesim=$1
source "$(dirname "$0")/common.sh"

# The command boots the device, shoots the glass of the profile's size and shuts it down.
run shot panel "$work/qvga.png"
[ "$status" -eq 0 ] || fail "shot panel on the default profile"
grep -qF "shot panel: 240 x 320 into $work/qvga.png" "$work/out" || fail "the shot's size"
run shot panel "$work/vga.png" --profile ppc-51-vga
grep -qF "shot panel: 480 x 640 into" "$work/out" || fail "the VGA shot's size"
run pixel panel 479 639 --profile ppc-51-vga
[ "$status" -eq 0 ] && grep -qE '^0x[0-9A-F]{6}$' "$work/out" || fail "pixel panel at the far corner"
refused 2 "pixel panel: (480, 0) is outside the glass of 480 x 640" pixel panel 480 0 --profile ppc-51-vga

# One picture compares the same with itself and its copy.
run compare "$work/qvga.png" "$work/qvga.png"
[ "$status" -eq 0 ] && grep -qF "are the same, 240 x 320" "$work/out" || fail "a picture against itself"

# The test picture against the glass before it: the command names the first difference.
cat >"$work/before-after.txt" <<EOF
boot
shot panel $work/before.png
draw test-picture
pixel panel 15 40
shot panel $work/after.png
EOF
run run "$work/before-after.txt"
[ "$status" -eq 0 ] || fail "the before and after scenario"
grep -qx "0xFF0000" "$work/out" || fail "pixel panel did not print the first bar's red"
refused 1 "differ in" compare "$work/before.png" "$work/after.png"
grep -qE "differ in [0-9]+ pixels, first at \([0-9]+, [0-9]+\): 0x[0-9A-F]{6} and 0x[0-9A-F]{6}" "$work/err" ||
    fail "compare does not say where the pictures differ"

refused 1 "qvga.png is 240 x 320, $work/vga.png is 480 x 640" compare "$work/qvga.png" "$work/vga.png"
refused 2 "absent.png: cannot read the picture" compare "$work/qvga.png" "$work/absent.png"
refused 2 "compare needs two pictures" compare "$work/qvga.png"

# --scale enlarges with whole blocks; a sheet puts the run's shots side by side with captions.
png_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$1"; }
cat >"$work/sheet.txt" <<EOF
boot
draw test-picture
shot panel $work/one.png --caption "Own driver"
shot panel $work/three.png --scale 3
sheet $work/sheet.png --columns 1
EOF
run run "$work/sheet.txt"
[ "$status" -eq 0 ] || fail "the sheet scenario"
grep -qF "shot panel: 240 x 320 at 3x into $work/three.png" "$work/out" || fail "the scaled shot's line"
[ "$(png_size "$work/three.png")" = "720 960" ] || fail "a shot at 3x is not 720 x 960"
grep -qF "sheet: 2 shots" "$work/out" || fail "the sheet's line"
read -r sheet_width sheet_height < <(png_size "$work/sheet.png")
[ "$sheet_width" -gt 720 ] && [ "$sheet_height" -gt $((320 + 960)) ] || fail "the sheet is too small"
refused 2 "shot panel: --scale takes 1 to 16, not 17" shot panel "$work/x.png" --scale 17
printf 'sheet %s\n' "$work/empty.png" >"$work/nothing.txt"
refused 2 "nothing.txt:1: sheet: no shot was taken before it in this run" run "$work/nothing.txt"

echo "ok: shots"
