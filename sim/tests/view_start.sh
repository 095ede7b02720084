#!/usr/bin/env bash
# cesim view under a virtual X server: a click on the task bar's "Start" opens the Start menu on
# the glass, and a click on its Settings starts the control panel. Usage: view_start.sh CESIM
set -uo pipefail
cesim=$1
source "$(dirname "$0")/view_support.sh"

# Where Settings' row is: pick menu says where it taps in the same menu.
printf '%s\n' boot "answer menu --open" "tap 10 13" "wait 100" "pick menu Settings" >reference.txt
timeout 60 "$cesim" run --image "$work/reference" reference.txt >reference.out 2>reference.err </dev/null ||
    fail "the reference run"
read -r x y < <(sed -n 's/^pick menu: tap at (\([0-9]*\), \([0-9]*\))$/\1 \2/p' reference.out)
[ -n "$y" ] || fail "the reference run tapped nothing"

start_view start --image "$work/image"
tap 10 13
wait_for start.out "input: WM_LBUTTONUP to HHTaskBar" || fail "the task bar took no click"
# The menu opens on the shell's thread after the release; a click before it lands on the Today
# screen, so the click on Settings is given again until the menu takes one.
for _ in $(seq 20); do
    tap "$x" "$y"
    for _ in $(seq 10); do
        grep -qF "input: WM_LBUTTONUP to MenuPopup" start.out && break 2
        sleep 0.1
    done
done
grep -qF "input: WM_LBUTTONUP to MenuPopup" start.out || fail "no Start menu took the click on Settings"
stop_view start
tr -d '\r' <"$work/image/Windows/launched.log" | grep -qx 'ctlpnl.exe|' ||
    fail "Settings started no control panel: $(cat "$work/image/Windows/launched.log" 2>&1)"
echo "ok: a click on Start opened the Start menu, one at ($x, $y) on Settings started the control panel"
