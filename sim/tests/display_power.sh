#!/usr/bin/env bash
# HLXPower.exe twice: the first run blacks the glass, the second brings back the same picture, on
# the device's own driver and under HLXDDI.dll. Words on its command line change nothing. Once the
# backlight has timed out, a shot --lit is as black as the switched-off glass; one without it still
# shows the picture.
# Usage: display_power.sh CESIM
cesim=$1
source "$(dirname "$0")/common.sh"

for driver in own product; do
    label=$driver
    product=""
    # The product in direct mode, kept over soft resets.
    [ $driver = product ] && product="config save-current 240 320 0 16
config set options 64
$(to_product)"
    cat >"$work/$driver.txt" <<EOF
boot
$product
draw test-picture
shot panel $work/$driver-before.png
run \\Windows\\HLXPower.exe
shot panel $work/$driver-off.png
expect pixel panel 15 40 0x000000
run \\Windows\\HLXPower.exe on please
shot panel $work/$driver-after.png
wait 31000
expect backlight off
shot panel $work/$driver-dark.png --lit
shot panel $work/$driver-unlit.png
EOF
    run run --image "$work/$driver-image" "$work/$driver.txt" || fail "the scenario"
    [ "$(grep -c 'HLXPower.exe ended with exit code 1' "$work/out")" -eq 2 ] || fail "each run returns 1"
    run compare "$work/$driver-before.png" "$work/$driver-after.png" || fail "the picture did not come back"
    run compare "$work/$driver-before.png" "$work/$driver-off.png" && fail "the glass did not go black"
    run compare "$work/$driver-off.png" "$work/$driver-dark.png" || fail "the unlit glass is not black"
    run compare "$work/$driver-before.png" "$work/$driver-unlit.png" || fail "a shot without --lit changed"
done
echo "ok: the display off and on again, on the own driver and under HLXDDI.dll"
