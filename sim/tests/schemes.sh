#!/usr/bin/env bash
# Appearance schemes applied as an application applies them (cesim scheme apply, through
# HLXVideo.dll with every warning): on a Pocket PC the colours need a reset and the task bar then
# shows them; on the Handheld PC they show at once. A system font twice as high needs a reset on
# both and makes the text taller, nothing else. Usage: schemes.sh CESIM PROFILE
cesim=$1 profile=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$(dirname "$0")/common.sh"
label=$profile

# Per profile: where the task bar is away from its text, the colour it starts in, the sample
# applied and its colour 2 (COLOR_ACTIVECAPTION) as 0xRRGGBB and as the 5-6-5 glass shows it, the
# colours a stored scheme holds, the rows of the task bar, and how the sample's apply ends.
case $profile in
ppc-421-qvga) bar="120 1" start=0x00009C sample=Storm colour=0x00002F glass=0x000029 colours=29 rows="0 26"
    ends="the device resets, 1 message box" ;;
hpc-30-wide) bar="320 238" start=0x000084 sample=Wheat colour=0x808000 glass=0x848200 colours=27 rows="214 240"
    ends="applied, no reset needed, 0 message boxes" ;;
*) fail "no case for this profile" ;;
esac
schemes='HKCU\ControlPanel\Appearance\Schemes'

cat >"$work/apply.txt" <<SCENARIO
boot
expect pixel panel $bar $start
scheme create-samples
reg get $schemes $sample
scheme apply $sample --answer OK
expect syscolor 2 $colour
expect pixel panel $bar $glass
shot panel $work/before.png
scheme save Tall
scheme font Tall system "DejaVu Sans" 28
scheme apply Tall --answer OK
expect syscolor 2 $colour
expect pixel panel $bar $glass
shot panel $work/tall.png
SCENARIO
run run --image "$work/image" --profile "$profile" "$work/apply.txt" || fail "the scenario"
says "scheme apply $sample: $ends"
says "scheme apply Tall: the device resets, 1 message box"
bytes=$(grep -m1 '^hex:ff,ff,00,00,' "$work/out" | tr ',' '\n' | wc -l)
[ "$bytes" -eq $(((colours + 1) * 4)) ] || fail "the stored scheme is $bytes bytes, not ($colours + 1) x 4"
[ "$(grep -c "soft reset" "$work/out")" -eq "$([ "$sample" = Storm ] && echo 2 || echo 1)" ] ||
    fail "resets: only where the colours or the font need one"
python3 "$here/text_rows.py" "$work/before.png" "$work/tall.png" $rows >"$work/out" 2>"$work/err" ||
    fail "the taller font changes more than the text, or the task bar's text is not taller"

# A declined scheme, and a step naming a missing one, write nothing.
declined() {
    run reg export "$work/before.reg" --image "$work/image" || fail "reg export"
    printf 'boot\n%s\n' "$2" >"$work/refused.txt"
    run run --image "$work/image" "$work/refused.txt"
    [ "$status" -eq "$1" ] || fail "$2: status $status, expected $1"
    run reg export "$work/after.reg" --image "$work/image" || fail "reg export"
    cmp -s "$work/before.reg" "$work/after.reg" || fail "$2 changed the registry"
}
printf 'boot\nscheme font Tall system "DejaVu Sans" 30\n' >"$work/change.txt"
run run --image "$work/image" "$work/change.txt" || fail "scheme font"
declined 1 "scheme apply Tall --answer Cancel"
# On a new image, where reading any scheme through the product would first capture the default.
rm -rf "$work/image"
run boot --image "$work/image" || fail "boot"
declined 2 "scheme show Gone"
declined 2 "scheme apply Gone --answer OK"
echo "ok ($profile): schemes applied, with a reset where they need one"
