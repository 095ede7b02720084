#!/usr/bin/env bash
# A configuration the running product cannot activate: a client's apply escape is told so (result
# 0 with the activation's error where the device cannot reset), and after a client's rotation on a 4.20 device, whose GWES
# enables no new screen for it, a whole picture of drawing asks for the reset once and shows no
# message box from inside GWES's drawing calls; on a device whose maker ignores software resets
# ("NEC") none is asked for. Each time the device's own drivers are registered for the next start.
# Usage: failed_activation.sh CESIM PROFILES_DIR
cesim=$1 profiles=$2
source "$(dirname "$0")/common.sh"

# The product running the configuration set by the lines in $1 over the 240 x 320 panel.
running() {
    cat <<SCENARIO
boot
config save-current 240 320 0 16
$1
config set options 64
$(to_product)
SCENARIO
}
# check PROFILE SCENARIO: runs it, which must end well.
check() {
    label="$1 $(basename "$2")"
    timeout 100 "$cesim" run --profile "$1" "$2" >"$work/out" 2>"$work/err" </dev/null ||
        fail "exit status $?"
    ! grep -q "message box" "$work/out" || fail "a message box: $(grep -m1 "message box" "$work/out")"
}
resets() { grep -c "the device asked for a reset" "$work/out"; }

{
    running "config set width 640
config set height 480
config set orientation 90"
    cat <<SCENARIO
config set width 240
config set height 320
escape 425001
expect display DDI.DLL
SCENARIO
} >"$work/apply.txt"
# A granted reset does not return into the escape; a device that cannot reset answers it.
check ppc-421-qvga "$work/apply.txt"
says "escape 425001: the device resets"
sed 's/"oem_info": "[^"]*"/"oem_info": "NEC"/' "$profiles/ppc-421-qvga.json" >"$work/nec-421.json"
grep -q '"oem_info": "NEC"' "$work/nec-421.json" || fail "no NEC profile made"
# It stays on the product until reset by hand, with the device's own drivers registered.
{ sed '$d' "$work/apply.txt"; echo "expect reg $drivers Display DDI.DLL"; } >"$work/apply-nec.txt"
check "$work/nec-421.json" "$work/apply-nec.txt"
says "escape 425001: result 0, last error 87"

{
    running ""
    cat <<SCENARIO
escape 6301 --in 1
draw test-picture
expect reg $drivers Display DDI.DLL
SCENARIO
} >"$work/rotate.txt"
check ppc-420-qvga "$work/rotate.txt"
[ "$(resets)" -eq 1 ] || fail "$(resets) reset requests, expected 1"
says "gwes: display DDI.DLL"

sed 's/"oem_info": "[^"]*"/"oem_info": "NEC"/' "$profiles/ppc-420-qvga.json" >"$work/nec.json"
grep -q '"oem_info": "NEC"' "$work/nec.json" || fail "no NEC profile made"
check "$work/nec.json" "$work/rotate.txt"
[ "$(resets)" -eq 0 ] || fail "$(resets) reset requests on a device that ignores them"
echo "ok: failed activation"
