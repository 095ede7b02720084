#!/usr/bin/env bash
# The settings applet's window in its scenarios, each on its profile: what each said, the
# credits box after exactly the two completing taps, the help started, no pages without the string
# library, and the pages moved by the scroll bar; with "apply" (once the configurations and
# appearance pages are built) also OK applying, with the warnings a reset brings, the menu bar, the
# rebuild for the input panel and new colours. Usage: applet_frame.sh CESIM FOLDER [apply]
cesim=$1 folder=$2 apply=${3:-}
source "$(dirname "$0")/common.sh"

scenario() {
    label=$1
    rm -rf "$work/image"
    run run --profile "$2" --image "$work/image" "$folder/$1.txt"
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
}

scenario applet_pocket_pc ppc-421-qvga
says 'SysTabControl32 "" enabled shown (-3,22)-(243,269)'
# A page not yet shown keeps its template's size: portrait, 137 x 130 dialog units.
says 'Dialog "" enabled hidden (-2,23)-(237,250)'
for anchor in Main_Contents Working_with_a_Lumaxis; do
    grep -qF "name=\"$anchor\"" "$work/image/Windows/HLXHelp.htm" || fail "HLXHelp.htm lacks the topic $anchor"
done
# The steps each credits box followed.
boxes=$(awk '/^\[.*\.txt:[0-9]+,/ { split($1, at, ":"); step = at[2] + 0 }
    /gwes: message box "Halvorin Lumaxis" \(style 0x40040\)/ { print step }' "$work/out" | tr '\n' ' ')
[ "$boxes" = "26 31 " ] || fail "credits boxes after steps: $boxes, expected 26 31"

scenario applet_wide hpc-30-wide
says 'SysTabControl32 "" enabled shown (-3,2)-(323,177)'
# On the landscape screen the landscape templates, 182 x 90 dialog units.
says 'Dialog "" enabled hidden (-3,2)-(315,159)'
grep -qF 'PEGHELP.exe|file:HLXHelp.htm#Main_Contents' "$work/image/Windows/launched.log" ||
    fail "no help started: $(cat "$work/image/Windows/launched.log")"

scenario applet_no_strings ppc-421-qvga
grep -A1 -F 'controls of "":' "$work/out" | tail -1 | grep -q '^\[' || fail "the window has controls"

scenario applet_scroll ppc-421-qvga
says 'SysTabControl32 "" enabled shown (-3,7)-(243,254)'
if [ "$apply" = apply ]; then
    scenario applet_apply ppc-421-qvga
    says 'items "Screen,Appearance,Options,About" selected 0'
    # After the first OK (step 19's window tree): no Today item.
    sed -n '/applet_apply.txt:19,/,/applet_apply.txt:20,/p' "$work/out" | grep -q LXToday &&
        fail "the Today item stayed"
    scenario applet_confirm ppc-421-qvga
    # After the rebuild (the one window listing): the Appearance tab still selected.
    says 'items "Screen,Appearance,Options,About" selected 1'
    grep -qF 'PEGHELP.exe|file:HLXHelp.htm#Main_Contents' "$work/image/Windows/launched.log" ||
        fail "the menu bar's Help started no help: $(cat "$work/image/Windows/launched.log")"
    # Their registry exports go to the folder they run in.
    cd "$work"
    scenario applet_reset ppc-51-vga
    cmp -s "$work/before.reg" "$work/refused.reg" || fail "the refused density changed the registry"
    for refused in chosen declined cancelled; do
        cmp -s "$work/packed.reg" "$work/$refused.reg" || fail "the registry changed ($refused)"
    done
    scenario applet_refusals hpc-30-wide
    cmp -s "$work/start.reg" "$work/refused-steps.reg" || fail "a refused step changed the registry"
    cd - >/dev/null
    scenario applet_names ppc-421-qvga
    scenario applet_colours ppc-421-qvga
    says 'device: soft reset'
    scenario applet_colours_wide hpc-30-wide
    grep -qF 'soft reset' "$work/out" && fail "the wide handheld reset for its colours"
fi
echo "ok: the settings window's scenarios"
