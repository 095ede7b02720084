#!/usr/bin/env bash
# The booted desktop looks the same on the panel's own driver and on a virtual screen equal to the
# panel (direct mode): pixel for pixel, the glass of a freshly booted Pocket PC with DDI.DLL and
# with HLXDDI.dll running the panel's own mode. Usage: desktop_same.sh CESIM
cesim=$1
source "$(dirname "$0")/common.sh"

cat >"$work/own.txt" <<SCENARIO
boot
expect display DDI.DLL
expect window DesktopExplorerWindow Desktop
shot panel $work/own.png
SCENARIO
# The product's start reads its configuration at boot, so its image is prepared on the first
# boot and shot on the second; the shell's clock counts from each boot.
cat >"$work/product.txt" <<SCENARIO
boot
config save-current 240 320 0 16
config set options 80                  # kept over resets, the on-screen control hidden
$(to_product)
expect window DesktopExplorerWindow Desktop
shot panel $work/product.png
SCENARIO
for run in own product; do
    timeout 100 "$cesim" run "$work/$run.txt" >"$work/out" 2>"$work/err" </dev/null || fail "the $run run"
done
timeout 50 "$cesim" compare "$work/own.png" "$work/product.png" >"$work/out" 2>"$work/err" </dev/null ||
    fail "the two desktops differ"
echo "ok: the desktop is the same on DDI.DLL and on HLXDDI.dll in direct mode"
