#!/usr/bin/env bash
# The Today item and the Today zoom on the virtual screen: today_item.txt runs to its end, its tap
# started the settings, and once switched off the window tree holds no item.
# Usage: today_item.sh CESIM SCENARIO
cesim=$1 scenario=$2
source "$(dirname "$0")/common.sh"

run run --image "$work/image" "$scenario"
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
tr -d '\r' <"$work/image/Windows/launched.log" | grep -qx 'ctlpnl.exe|HLXControlPanel.cpl,,0,0' ||
    fail "the tap did not start the settings"
tree=$(sed -n '/today_item.txt:[0-9]*, [0-9]* ms\] windows$/,$p' "$work/out")
grep -q 'DesktopExplorerWindow "Desktop"' <<<"$tree" || fail "no window tree printed"
grep -q 'LXToday' <<<"$tree" && fail "the item's window is still there"
echo "ok: the item shows, follows the screen, opens the settings and goes"
