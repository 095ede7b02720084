#!/usr/bin/env bash
# The VGA output of the Axims' graphics chip: on each Axim profile the sample at 800 x 600 makes
# the monitor on the chip's output show the virtual screen while the panel shows the touch-pad
# buttons; the chip's escapes go in their order; with touch-pad mode left the panel draws right
# beside the running output; the disable configuration switches the output off and darkens the
# monitor, the panel's rotation as it was. Then the failures: a monitor that takes only 800 x 600
# refuses the 1024 x 768 sample every 3000 ms while the panel runs on, and a chip without a
# monitor never connects. Usage: intel_2700g.sh CESIM
cesim=$1
here=$(dirname "$0")
source "$here/common.sh"
cesim_timeout=200

same() { "$cesim" compare "$1" "$2" >/dev/null 2>&1; }
# looks FILE WORDS: the picture's "WIDTH HEIGHT black|picture" ends with WORDS.
looks() {
    local seen
    seen=$(python3 "$here/external_mirror.py" "$1") || fail "$1 cannot be read"
    [[ "$seen" == *"$2" ]] || fail "$(basename "$1") is $seen, not $2"
}
# The chip's escapes the step on LINE of SCENARIO printed, one "CODE in WORDS" a line.
chip_escapes() {
    awk -v step="$1:$2, " 'index($0, step) { on = 1; next } /^\[/ { on = 0 }
        on && /^escape (6144|6145|10100[015])/' "$work/out" | sed 's/: result.*//'
}
# The 96-dpi samples need the density pack on these VGA panels.
pack='reg set "HKLM\SOFTWARE\Apps\Halvorin 96 DPI Resource Pack" Instl REG_DWORD 1'

for axim in "ppc-51-x51v X51v" "ppc-421-x50v X50v"; do
    read -r profile model <<<"$axim"
    label=$profile
    cat >"$work/$model.txt" <<SCENARIO
boot
$pack
config create-samples
config apply "Axim $model VGA Out 800x600" --answer OK
wait 4000
escapes
shot virtual $work/virtual.png
shot external 1 $work/external.png
expect pixel panel 100 300 0x000000
expect pixel panel 5 5 0xC6C3C6
expect pixel panel 41 5 0x3171E7
tap 8 8
wait 1000
expect config current options 0x880
draw test-picture
wait 100
expect pixel panel 50 50 0xFF0000
expect pixel panel 150 50 0xFFFF00
expect pixel panel 250 50 0x00FF00
expect pixel panel 200 400 0xFFFF00
shot virtual $work/virtual-drawn.png
shot external 1 $work/external-drawn.png
expect escape 6302 --out 4 = 0 0x700
config apply disable --answer OK
expect display DDI.DLL
escapes
expect escape 6302 --out 4 = 0 0x700
shot external 1 $work/after.png
SCENARIO
    run run --profile "$profile" --image "$work/$model-image" "$work/$model.txt" || fail "the scenario"
    looks "$work/external.png" "800 600 picture"
    same "$work/virtual.png" "$work/external.png" || fail "monitor 1 does not show the virtual screen"
    same "$work/virtual-drawn.png" "$work/external-drawn.png" || fail "the drawing did not reach monitor 1"
    [ "$(chip_escapes "$model.txt" 6 | tr '\n' ';')" = \
        "escape 6144;escape 6145;escape 101005 in 1, 0, 0;escape 101001 in 39322400;escape 101000 in 1, 1, 1, 1, 2, 1, 1, 0;" ] ||
        fail "the output's escapes: $(chip_escapes "$model.txt" 6 | tr '\n' ';')"
    [ "$(chip_escapes "$model.txt" 26 | tr '\n' ';')" = "escape 101000 in 1, 1, 1, 0, 6, 1, 0, 2;escape 101005 in 0, 1, 0;" ] ||
        fail "the escapes that end the output: $(chip_escapes "$model.txt" 26 | tr '\n' ';')"
    looks "$work/after.png" "1280 1024 black"
done

# A monitor that takes at most 800 x 600, and none at all.
python3 - "$here/../../profiles/ppc-51-x51v.json" "$work" <<'PYTHON'
import json, sys
profile = json.load(open(sys.argv[1]))
profile["monitors"][0].update(width=800, height=600)
json.dump(profile, open(sys.argv[2] + "/small.json", "w"))
profile["monitors"] = []
json.dump(profile, open(sys.argv[2] + "/bare.json", "w"))
PYTHON
label=small
cat >"$work/small.txt" <<SCENARIO
boot
$pack
config create-samples
config apply "Axim X51v VGA Out 1024x768" --answer OK
wait 4000
escapes
wait 3000
expect escape-sent 101001 1 --in 50332672
expect escape-sent 101000 0
expect pixel panel 41 5 0x3171E7
shot external 1 $work/small.png
SCENARIO
run run --profile "$work/small.json" --image "$work/small-image" "$work/small.txt" || fail "the scenario"
looks "$work/small.png" "800 600 black"

label=bare
cat >"$work/bare.txt" <<SCENARIO
boot
$pack
config create-samples
config apply "Axim X51v VGA Out 800x600" --answer OK
wait 7000
expect escape-sent 101005 --in 1 0 0
expect escape-sent 101001 0
expect escape-sent 425202 0
expect pixel panel 41 5 0x3171E7
SCENARIO
run run --profile "$work/bare.json" --image "$work/bare-image" "$work/bare.txt" || fail "the scenario"
echo "ok: the Axims' VGA output shows the virtual screen and gives the panel back"
