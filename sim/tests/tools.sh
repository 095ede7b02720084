#!/usr/bin/env bash
# The command tools as a person runs them: each case is a scenario on a fresh image of a profile,
# the words its run must say in order, and words it must not say.
# Usage: tools.sh CESIM
cesim=$1
source "$(dirname "$0")/common.sh"

# The product in direct mode on a panel of WIDTH x HEIGHT, kept over soft resets.
product() {
    echo "config save-current $1 $2 0 16"
    echo "config set options 64"
    to_product
}
# The global options record with "ShowStatusBarIcon" at $1, as REG_BINARY data.
options() {
    echo "reg set HKCU\\ControlPanel\\Display Options REG_BINARY 1c,00,00,00,96,00,00,00,4b,00,00,00,10,00,00,00,03,00,00,00,00,00,00,00,0$1,00,00,00"
}

# check NAME PROFILE SCENARIO SAYS NOT: SAYS and NOT are lists of texts split at "|".
check() {
    label=$1
    printf '%s\n' "$3" >"$work/$1.txt"
    run run --profile "$2" --image "$work/$1-image" "$work/$1.txt" || fail "exit status $status"
    local rest
    rest=$(cat "$work/out")
    IFS='|' read -ra wanted <<<"$4"
    for text in "${wanted[@]}"; do
        case $rest in
        *"$text"*) rest=${rest#*"$text"} ;;
        *) fail "stdout lacks, after what came before: $text" ;;
        esac
    done
    IFS='|' read -ra unwanted <<<"${5:-}"
    for text in "${unwanted[@]}"; do
        grep -qF -- "$text" "$work/out" && fail "stdout says: $text"
    done
}

# One instance: the second start ends at once and the one icon stays.
check statusbar_twice ppc-421-qvga "boot
run \\Windows\\HLXStatusBar.exe
run \\Windows\\HLXStatusBar.exe
expect process HLXStatusBar.exe 1
status-icons" "runs, waiting|ended with exit code 0|LX_StatusBar 6250 (" ""
[ "$(grep -c '^LX_StatusBar ' "$work/out")" -eq 1 ] || fail "not one icon"

# The driver not running: only the icon follows the options, with the stylus down and TAPADM.EXE
# running alike; off removes the icon and ends HLXStatusBar.
shown=("" "|LX_StatusBar 6250 (")
hidden=("|LX_StatusBar 6250 (" "")
for icon in 0 1; do
    check startup_without_driver_$icon ppc-420-vga "boot
$(options $icon)
run \\Windows\\HLXStatusBar.exe
press 240 600
run \\Windows\\HLXStartup.exe
release
expect process HLXStatusBar.exe $icon
expect process TAPADM.EXE 1
expect display DDI.DLL
status-icons" "HLXStartup.exe ended with exit code 0${shown[$icon]}" "asked for a reset${hidden[$icon]}"
done

# The driver running: the stylus down takes the product's drivers out with a reset.
check startup_stylus ppc-421-qvga "boot
$(product 240 320)
press 120 300
run \\Windows\\HLXStartup.exe
expect display DDI.DLL
expect reg $drivers Display DDI.DLL" "the device asked for a reset|gwes: display DDI.DLL"
# ... and so does a stylus held down through the reset, as a person does to get the plain display
# back: the touch driver's report of a pen already down reaches GWES once the view exists.
check startup_stylus_through_reset ppc-421-qvga "boot
$(product 240 320)
press 120 300
reset
run \\Windows\\HLXStartup.exe
release
expect display DDI.DLL" "the device asked for a reset|gwes: display DDI.DLL"

# The driver running: TAPADM.EXE ends below 4.21 with the VGA switch, and is left alone on 4.21.
check startup_vga_switch ppc-420-vga "boot
$(product 480 640)
expect process TAPADM.EXE 1
run \\Windows\\HLXStartup.exe
expect process TAPADM.EXE 0
expect display HLXDDI.dll" "HLXStartup.exe ended with exit code 0" "asked for a reset"
check startup_421 ppc-421-qvga "boot
$(product 240 320)
run \\Windows\\TAPADM.EXE
run \\Windows\\HLXStartup.exe
expect process TAPADM.EXE 1" "HLXStartup.exe ended with exit code 0" "asked for a reset"

# Restore cancelled changes nothing; restore without its string library asks nothing and changes
# nothing; restore with OK resets into the device's own driver with the default colours.
check restore_cancel ppc-421-qvga "boot
$(product 240 320)
reg export $work/cancel-before.reg
answer msgbox Cancel
run \\Windows\\HLXRestore.exe
reg export $work/cancel-after.reg
expect display HLXDDI.dll" "HLXRestore.exe ended with exit code 0"
cmp -s "$work/cancel-before.reg" "$work/cancel-after.reg" || fail "the registry changed"
check restore_without_strings ppc-421-qvga "boot
$(product 240 320)
file delete \\Windows\\HLXString.dll
reg export $work/strings-before.reg
run \\Windows\\HLXRestore.exe
reg export $work/strings-after.reg
expect display HLXDDI.dll" "HLXRestore.exe ended with exit code 0" "no queued answer"
cmp -s "$work/strings-before.reg" "$work/strings-after.reg" || fail "the registry changed"
check restore_ok ppc-421-qvga "boot
scheme create-samples
scheme apply Storm --answer OK
$(product 240 320)
expect syscolor 2 0x00002F
answer msgbox OK
run \\Windows\\HLXRestore.exe
expect display DDI.DLL
expect syscolor 2 0x000099" "the device asked for a reset|gwes: display DDI.DLL"

# Previous goes back to the configuration before the current one, here without a reset and so
# without a question (no answer is queued: a box would say so), and again to the one after.
check previous ppc-421-qvga "boot
config create-samples
config apply \"Landscape 640x480\" --answer OK OK
config apply \"Upside Down\" --answer OK OK
run \\Windows\\HLXPrevious.exe
expect config current width 640
expect config current orientation 90
run \\Windows\\HLXPrevious.exe
expect config current orientation 180" "HLXPrevious.exe ended with exit code 1|HLXPrevious.exe ended with exit code 1" \
    "no queued answer"

# Settings opens the applet through ctlpnl.exe and returns its result.
check settings ppc-421-qvga "boot
run \\Windows\\HLXSettings.exe" "HLXSettings.exe ended with exit code 1"
tr -d '\r' <"$work/settings-image/Windows/launched.log" | grep -qxF "ctlpnl.exe|HLXControlPanel.cpl,,0,0" ||
    fail "launched.log: $(cat "$work/settings-image/Windows/launched.log" 2>&1)"

echo "ok: the command tools"
