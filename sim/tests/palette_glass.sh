#!/usr/bin/env bash
# A panel of 8-bit palette colour (ppc-420-pal8) shows a virtual screen of every depth in the
# colours the virtual frame buffer holds, each as the panel's nearest palette entry: unscaled (the
# device's copy of the view, and the engine's quarter turn) and at 50 % (the scaler's averages), as
# palette_glass.py works them out from the virtual shot.
# Usage: palette_glass.sh CESIM  (KEEP=1 keeps the pictures in the work folder)
cesim=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/common.sh"

# shoot NAME BPP WIDTH HEIGHT ORIENTATION ZOOM: the product with that virtual screen on the
# panel's own mode, the test picture drawn, both shots taken.
shoot() {
    cat >"$work/$1.txt" <<SCENARIO
boot
config save-current 240 320 0 8
config set bpp $2
config set width $3
config set height $4
config set orientation $5
config set zoom $6
config set options 16                  # the on-screen control hidden: the glass is the picture
SCENARIO
    product_shots "$1" >>"$work/$1.txt"
    timeout 100 "$cesim" run --profile ppc-420-pal8 "$work/$1.txt" >"$work/out" 2>"$work/err" </dev/null ||
        fail "the product on ppc-420-pal8 ($1)"
}

for bpp in 1 2 4 8 16 24 32; do
    # Panned unscaled, turned unscaled, halved, halved and turned.
    for view in "480 640 0 100" "320 240 90 100" "480 640 0 50" "640 480 90 50"; do
        read -r width height orientation zoom <<<"$view"
        label="$bpp bpp, $width x $height at $orientation degrees, $zoom %"
        name="b$bpp-$orientation-$zoom"
        shoot "$name" "$bpp" "$width" "$height" "$orientation" "$zoom"
        python3 "$here/palette_glass.py" "$work/$name-virtual.png" "$work/$name-panel.png" "$bpp" \
            "$orientation" "$zoom" >"$work/out" 2>"$work/err" </dev/null ||
            fail "the glass does not show the virtual screen's colours"
    done
done
echo "ok: every depth shows on the palette panel as the nearest entries of the virtual screen's colours"
