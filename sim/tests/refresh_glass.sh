#!/usr/bin/env bash
# What GWES draws on a virtual screen is on the glass at once, turned exactly: for every pair of
# virtual and panel orientation on the 240 x 320 panel that turns, the glass a person sees is the
# virtual frame buffer's picture turned by the virtual screen's orientation, pixel for pixel (the
# panel's own turn and the engine's add up to it). Where both orientations are equal GWES draws on
# the panel directly; that glass equals the engine's for the same screen on the unturned panel.
# The panel that cannot turn (ppc-420-qvga) shows a landscape screen as the one that can. Scaled,
# the glass is what the reference transfer (run by the ORACLE program) makes of the frame buffer.
# Usage: refresh_glass.sh CESIM ORACLE  (KEEP=1 keeps the pictures in the work folder)
cesim=$1 oracle=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/common.sh"

same() {
    timeout 50 "$cesim" compare "$1" "$2" >"$work/out" 2>"$work/err" </dev/null || fail "$3"
}

# shoot NAME PROFILE ORIENTATION PANEL_ORIENTATION [ZOOM]: the product with that configuration,
# the panel's own driver starting at PANEL_ORIENTATION, the test picture drawn, both shots taken.
shoot() {
    local w=240 h=320 direct=
    if (($3 % 180)); then w=320 h=240; fi
    # Direct mode (equal orientations at 1:1) has no virtual frame buffer to shoot.
    if [ "$3" -eq "$4" ] && [ "${5:-100}" -eq 100 ]; then direct=direct; fi
    cat >"$work/$1.txt" <<SCENARIO
boot
reg set HKLM\\System\\GDI\\Rotation Angle REG_DWORD $4
config save-current 240 320 0 16
config set width $w
config set height $h
config set orientation $3
config set zoom ${5:-100}
config set panel $4
config set options 16                  # the on-screen control hidden: the glass is the picture
SCENARIO
    product_shots "$1" $direct >>"$work/$1.txt"
    timeout 100 "$cesim" run --profile "$2" "$work/$1.txt" >"$work/out" 2>"$work/err" </dev/null ||
        fail "the product on $2 ($1)"
}

for panel in 0 90; do
    for orientation in 0 90 180 270; do
        name="v$orientation-p$panel"
        shoot "$name" ppc-421-qvga "$orientation" "$panel"
        [ "$orientation" -eq "$panel" ] && continue
        python3 "$here/turn_picture.py" "$work/$name-virtual.png" "$orientation" "$work/$name-expected.png" ||
            fail "cannot turn the virtual shot of $name"
        same "$work/$name-expected.png" "$work/$name-panel.png" \
            "virtual $orientation on a panel at $panel: the glass is not the frame buffer turned by $orientation"
    done
done
same "$work/v0-p90-panel.png" "$work/v0-p0-panel.png" "direct mode at 0 degrees differs from the turned panel's"
same "$work/v90-p0-panel.png" "$work/v90-p90-panel.png" "direct mode at 90 degrees differs from the engine's turn"

shoot fixed ppc-420-qvga 90 0
same "$work/fixed-panel.png" "$work/v90-p90-panel.png" \
    "the landscape screen turned by the engine differs from the one the panel's driver turns"
# Scaled views on the unturned panel: shrunk with black borders, averaged, or enlarged.
for orientation in 0 90; do
    for zoom in 50 75 200; do
        name="v$orientation-z$zoom"
        shoot "$name" ppc-421-qvga "$orientation" 0 "$zoom"
        timeout 50 "$oracle" "$work/$name-virtual.png" "$orientation" "$zoom" "$work/$name-expected.png" \
            >"$work/out" 2>"$work/err" </dev/null || fail "the reference transfer of $name"
        same "$work/$name-expected.png" "$work/$name-panel.png" \
            "virtual $orientation at $zoom %: the glass is not the reference transfer of the frame buffer"
    done
done
echo "ok: every orientation pair and zoom shows the frame buffer on the glass as the reference makes it"
