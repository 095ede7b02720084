#!/usr/bin/env bash
# GWES draws at the virtual size into the virtual frame buffer, and `cesim shot virtual` shows it
# as any program on the device reaches it, by the mapping's name:
# - on the 240 x 320 panel with a virtual screen of 640 x 480 at 90 degrees the test picture is
#   drawn and shot at 640 x 480, the same picture as the same virtual screen on the 480 x 640 panel;
# - a virtual screen of 480 x 640 on the 240 x 320 panel holds, pixel for pixel, what the device's
#   own driver shows on a 480 x 640 panel;
# - a device without the product has no frame buffer to shoot.
# Usage: virtual_shot.sh CESIM
cesim=$1
source "$(dirname "$0")/common.sh"

# run PROFILE SCENARIO: a fresh image each time.
run() {
    timeout 100 "$cesim" run --profile "$1" "$2" >"$work/out" 2>"$work/err" </dev/null
}

# The 144-byte configuration record as REG_BINARY data: 32-bit little-endian fields.
le() {
    for v in "$@"; do
        printf '%02x%02x%02x%02x' $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255))
    done
}
# record WIDTH HEIGHT ORIENTATION PANEL_WIDTH PANEL_HEIGHT: a 16-bit virtual screen at 1:1 and 96 dpi
# on the panel's own mode at 0 degrees and 60 Hz, no external output.
record() {
    le 144 "$1" "$2" "$3" 100 100 96 96 0 0 16 100 100 5 1 \
        28 1 "$4" "$5" 0 16 60 \
        0 0 0 0 0 0 \
        28 0 0 0 0 0 0 \
        0
}

# product NAME PROFILE RECORD: the product activated with RECORD, the test picture drawn and the
# virtual frame buffer shot into NAME.png.
product() {
    cat >"$work/$1.txt" <<EOF
boot
reg set HKLM\\Drivers\\Display\\Lumaxis CurrentConfiguration REG_BINARY $3
$(to_product)
draw test-picture
shot virtual $work/$1.png
EOF
    run "$2" "$work/$1.txt" || fail "the product on $2 ($1)"
}

product turned-qvga ppc-421-qvga "$(record 640 480 90 240 320)"
says "draw test-picture: 640 x 480"
says "shot virtual: 640 x 480 into $work/turned-qvga.png"
product turned-vga ppc-51-vga "$(record 640 480 90 480 640)"
says "shot virtual: 640 x 480 into"
timeout 50 "$cesim" compare "$work/turned-qvga.png" "$work/turned-vga.png" >"$work/out" 2>"$work/err" </dev/null ||
    fail "one virtual screen shows two pictures on two panels"
says "same, 640 x 480"

product tall-qvga ppc-421-qvga "$(record 480 640 0 240 320)"
says "shot virtual: 480 x 640 into"
cat >"$work/own.txt" <<EOF
boot
expect display DDI.DLL
draw test-picture
shot panel $work/own.png
EOF
run ppc-51-vga "$work/own.txt" || fail "the device's own driver on ppc-51-vga"
timeout 50 "$cesim" compare "$work/tall-qvga.png" "$work/own.png" >"$work/out" 2>"$work/err" </dev/null ||
    fail "the 480 x 640 frame buffer differs from the 480 x 640 panel's own picture"
says "same, 480 x 640"

timeout 50 "$cesim" shot virtual "$work/none.png" >"$work/out" 2>"$work/err" </dev/null
status=$?
[ "$status" -eq 1 ] || fail "shot virtual without the product exited $status, expected 1"
grep -qF "shot virtual: the device has no virtual frame buffer" "$work/err" || fail "stderr does not say why"
[ ! -e "$work/none.png" ] || fail "shot virtual without a frame buffer wrote a picture"
echo "ok: the virtual frame buffer holds the test picture at the virtual size"
