#!/usr/bin/env bash
# The virtual screen on an external monitor: on a Pocket PC with a Voyager card and its monitor,
# the adapter's sample configuration starts the product after a reset; once the system has run
# 20 s the retry connects the external display, which then shows the virtual screen pixel for
# pixel, and a later drawing reaches it. The disable configuration resets the device back to its
# own driver and leaves the monitor black. At 8 bits the monitor gets the screen's colours
# through GDI's translation, paths included. Usage: external_mirror.sh CESIM
set -uo pipefail
cesim=$1
here=$(dirname "$0")
work=$(mktemp -d /tmp/cesim-test-XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    echo "--- stdout:"; cat "$work/out"
    echo "--- stderr:"; cat "$work/err"
    exit 1
}

same() { "$cesim" compare "$1" "$2" >/dev/null 2>&1; }
# looks FILE WORDS: the picture's "WIDTH HEIGHT black|picture" ends with WORDS.
looks() {
    local seen
    seen=$(python3 "$here/external_mirror.py" "$1") || fail "$1 cannot be read"
    [[ "$seen" == *"$2" ]] || fail "$(basename "$1") is $seen, not $2"
}

cat >"$work/mirror.txt" <<SCENARIO
boot
expect display DDI.DLL
config create-samples
shot external 1 $work/before.png
config apply "Colorgraphic Voyager CF 640x480" --answer OK
expect display HLXDDI.dll
wait 25000
shot virtual $work/virtual.png
shot external 1 $work/external.png
draw test-picture
wait 100
shot virtual $work/virtual-drawn.png
shot external 1 $work/external-drawn.png
config apply disable --answer OK
expect display DDI.DLL
shot external 1 $work/after.png
SCENARIO
timeout 200 "$cesim" run --profile ppc-421-voyager "$work/mirror.txt" >"$work/out" 2>"$work/err" </dev/null ||
    fail "the scenario"
looks "$work/before.png" black
looks "$work/external.png" "640 480 picture"
same "$work/virtual.png" "$work/external.png" || fail "the external monitor does not show the virtual screen"
same "$work/virtual-drawn.png" "$work/external-drawn.png" || fail "the drawing did not reach the external monitor"
same "$work/external.png" "$work/external-drawn.png" && fail "the drawing changed nothing on the external monitor"
looks "$work/after.png" black
# The 1024 x 768 sample runs the card at 8 bits under a 16-bit screen: the test picture's red bar
# (a blit) and yellow triangle (a path) keep their colours.
cat >"$work/eight.txt" <<SCENARIO
boot
config create-samples
config apply "Colorgraphic Voyager CF 1024x768" --answer OK
wait 25000
draw test-picture
expect pixel external 1 20 100 0xFF0000
expect pixel external 1 256 500 0xFFFF00
SCENARIO
timeout 200 "$cesim" run --profile ppc-421-voyager "$work/eight.txt" >"$work/out" 2>"$work/err" </dev/null ||
    fail "the 8-bit monitor"
echo "ok: the Voyager's monitor mirrors the virtual screen and goes black when the product stops"
