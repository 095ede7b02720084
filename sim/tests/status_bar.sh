#!/usr/bin/env bash
# HLXStatusBar's icon shows one menu per tap: status_bar.txt runs to its end, the menu it opened
# is chosen by the stylus, and no other menu was shown (a second one, unanswered, would have been
# dismissed at once, which the device log tells). Usage: status_bar.sh CESIM SCENARIO
cesim=$1 scenario=$2
source "$(dirname "$0")/common.sh"

run run --image "$work/image" "$scenario"
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
says 'run: \Windows\HLXStatusBar.exe runs, waiting'
says 'run: \Windows\HLXStatusBar.exe ended with exit code 0'
says "pick menu: chose 9501 by the stylus"
grep -q "pop-up menu .* dismissed" "$work/out" && fail "a second menu was shown"
echo "ok: one icon, one menu per tap"
