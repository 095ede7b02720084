#!/usr/bin/env bash
# The product in direct mode changes nothing a person sees: a device whose GWES loads the panel's
# own driver "DDI.DLL" and one whose GWES loads "HLXDDI.dll" with a current configuration equal to
# the panel's own mode show the same glass, pixel for pixel, for the same test picture.
# Usage: display_same.sh CESIM PROFILE WIDTH HEIGHT BPP
cesim=$1 profile=$2 width=$3 height=$4 bpp=$5
source "$(dirname "$0")/common.sh"
label=$profile

run() {
    timeout 100 "$cesim" run --profile "$profile" --image "$1" "$2" >"$work/out" 2>"$work/err" </dev/null
}

# The picture's colour bars, at the middle of each of the eight (all but the grey one): a glass
# that shows nothing, or only part of the picture, fails here before any comparison.
bars=""
colours=(0xFF0000 0xFFFF00 0x00FF00 0x00FFFF 0x0000FF 0xFF00FF 0x000000)
for i in "${!colours[@]}"; do
    bars+="expect pixel panel $((i * width / 8 + width / 16)) $((height / 8)) ${colours[$i]}"$'\n'
done

cat >"$work/own.txt" <<EOF
reg set $drivers Display REG_SZ DDI.DLL
boot
expect display DDI.DLL
draw test-picture
$bars
shot panel $work/own.png
EOF

# The product's configuration is saved on the running device, as its settings would save it, and
# the display driver named for the next boot as activation names it (the device's own name kept
# in "OldDriverName", where the product finds the driver it runs on); the reset then starts GWES
# on HLXDDI.dll. Option 64 keeps it registered over soft resets, so the image keeps its driver;
# 16 hides the on-screen control, so the glass is the picture alone.
cat >"$work/product.txt" <<EOF
boot
config save-current $width $height 0 $bpp
config set options 80
$(to_product)
expect reg $drivers Display HLXDDI.dll
expect module DDI.DLL
draw test-picture
$bars
shot panel $work/product.png
EOF

run "$work/own-image" "$work/own.txt" || fail "the device on DDI.DLL"
run "$work/product-image" "$work/product.txt" || fail "the device on HLXDDI.dll"
timeout 50 "$cesim" compare "$work/own.png" "$work/product.png" >"$work/out" 2>"$work/err" </dev/null ||
    fail "the two glasses differ"
grep -qF "same, $width x $height" "$work/out" || fail "compare did not see the whole glass"

# Each image keeps its driver: the command line boots it again and finds the same display, and
# the two freshly booted glasses are the same too.
for image in own product; do
    timeout 50 "$cesim" shot panel "$work/$image-boot.png" --profile "$profile" --image "$work/$image-image" \
        >"$work/out" 2>"$work/err" </dev/null || fail "shot panel of the $image image"
done
timeout 50 "$cesim" expect display HLXDDI.dll --profile "$profile" --image "$work/product-image" \
    >"$work/out" 2>"$work/err" </dev/null || fail "the product image no longer runs on HLXDDI.dll"
timeout 50 "$cesim" compare "$work/own-boot.png" "$work/product-boot.png" >"$work/out" 2>"$work/err" </dev/null ||
    fail "the two glasses differ after a plain boot"
echo "ok ($profile): DDI.DLL and HLXDDI.dll in direct mode show the same $width x $height glass"
