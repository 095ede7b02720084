#!/usr/bin/env bash
# cesim view under a virtual X server: a pop-up menu open on the glass takes a click as the
# stylus, and the item under it is chosen. Usage: view_menu.sh CESIM SCENARIO
set -uo pipefail
cesim=$1 scenario=$2
source "$(dirname "$0")/view_support.sh"

# Where Help's row is: pick menu says where it taps in the same menu.
{ cat "$scenario"; echo "pick menu Help"; } >reference.txt
timeout 60 "$cesim" run --image "$work/reference" reference.txt >reference.out 2>reference.err </dev/null ||
    fail "the reference run"
read -r x y < <(sed -n 's/^pick menu: tap at (\([0-9]*\), \([0-9]*\))$/\1 \2/p' reference.out)
[ -n "$y" ] || fail "the reference run tapped nothing"

start_view menu --image "$work/image" --scenario "$scenario"
tap "$x" "$y"
wait_for menu.out "input: WM_LBUTTONUP to MenuPopup" || fail "the menu took no click"
stop_view menu
"$cesim" reg get --image "$work/image" 'HKCU\Software\Probe' MenuChoice >choice.out 2>&1 || fail "reg get"
grep -qF "dword:0000012d" choice.out || fail "Help was not chosen: $(cat choice.out)"
echo "ok: the click at ($x, $y) chose Help"
