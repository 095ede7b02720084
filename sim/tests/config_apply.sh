#!/usr/bin/env bash
# Configurations applied as an application applies them (cesim config apply, through
# HLXVideo.dll's client API with every warning): from the device's own drivers a landscape
# screen asks, resets and starts on HLXDDI.dll, which names the device's driver again for the
# start after; zoom and orientation then change on the fly; the disable configuration resets the
# device back to its own drivers. Usage: config_apply.sh CESIM PROFILE
cesim=$1 profile=$2
source "$(dirname "$0")/common.sh"
label=$profile

says() { grep -qF -- "$1" "$work/out" || fail "the run does not say: $1"; }

cat >"$work/apply.txt" <<SCENARIO
boot
expect display DDI.DLL
config save-current 240 320 0 16
config set width 640
config set height 480
config set orientation 90
config set zoom 1
config save "Landscape 640x480"
config apply "Landscape 640x480" --answer OK OK
expect display HLXDDI.dll
expect reg $drivers Display DDI.DLL
draw test-picture
shot virtual $work/landscape.png
config set zoom 50
config save Half
config apply Half --answer OK
expect display HLXDDI.dll
config set orientation 270
config save Turned
config apply Turned --answer OK
config show current
config apply disable
expect display DDI.DLL
SCENARIO
timeout 100 "$cesim" run --profile "$profile" "$work/apply.txt" >"$work/out" 2>"$work/err" </dev/null ||
    fail "the scenario"
# The reset does not return into the client API: the step ends with it, and LXResetDevice never
# gets as far as its "reset by hand" message.
says "config apply Landscape 640x480: the device resets, 2 message boxes"
says "shot virtual: 640 x 480 into"
says "config apply Half: applied, no reset needed"
says "config apply Turned: applied, no reset needed"
says "640 x 480 at 270, zoom 50 %"
says "config apply disable: the device resets, 1 message box"
[ "$(grep -c "soft reset" "$work/out")" -eq 2 ] || fail "two resets expected: into the product and back"
grep -qF "not shown: the device is resetting" "$work/out" && fail "a granted reset returned to its caller"

# A declined warning changes nothing.
cat >"$work/decline.txt" <<SCENARIO
boot
config save-current 240 320 0 16
config set width 640
config set height 480
config save Wide
config apply Wide --answer Cancel
SCENARIO
timeout 100 "$cesim" run --profile "$profile" "$work/decline.txt" >"$work/out" 2>"$work/err" </dev/null &&
    fail "a declined apply succeeded"
grep -qF 'config apply: "Wide" was not applied' "$work/err" || fail "the refusal is not said"
grep -qF "soft reset" "$work/out" && fail "a declined apply reset the device"
echo "ok ($profile): applied through the client API, with and without resets"
