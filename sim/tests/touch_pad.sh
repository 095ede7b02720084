#!/usr/bin/env bash
# Touch-pad mode on the Voyager's sample (touch_pad.txt), and what GWES got from each gesture: a
# tap's press at once and its release 250 ms later, nothing from a held press, and for a drag
# begun within 250 ms of a tap the tap's press, the drag's press, moves and one release only.
# Usage: touch_pad.sh CESIM SCENARIO
cesim=$1 scenario=$2
source "$(dirname "$0")/common.sh"

run run --profile ppc-421-voyager --image "$work/image" "$scenario"
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
# The deliveries printed by the step on LINE, one a line.
delivered() {
    awk -v step="touch_pad.txt:$1, " 'index($0, step) { on = 1; next } /^\[/ { on = 0 } on && /^WM_/' "$work/out"
}
expect_delivered() {
    local line=$1 want=$2 got
    got=$(delivered "$line" | sed 's/ to HHTaskBar 0x[0-9A-F]*//' | tr '\n' ';')
    [ "$got" = "$want" ] || fail "deliveries of line $line: got \"$got\", expected \"$want\""
}
expect_delivered 29 "WM_LBUTTONDOWN at (0, 0);WM_LBUTTONUP at (0, 0);WM_LBUTTONDOWN at (20, 20);WM_LBUTTONUP at (20, 20);"
expect_delivered 33 "WM_LBUTTONDOWN at (20, 20);"
expect_delivered 35 "WM_LBUTTONUP at (20, 20);"
expect_delivered 43 ""
drag=$(delivered 54 | sed 's/ to HHTaskBar 0x[0-9A-F]*//')
[ "$(head -2 <<<"$drag" | tr '\n' ';')" = "WM_LBUTTONDOWN at (30, 20);WM_LBUTTONDOWN at (30, 20);" ] ||
    fail "the drag did not begin with the tap's press and its own: $drag"
[ "$(grep -c WM_LBUTTONUP <<<"$drag")" = 1 ] && [ "$(tail -1 <<<"$drag")" = "WM_LBUTTONUP at (40, 20)" ] ||
    fail "the drag did not end with its own release alone: $drag"
grep -q "WM_MOUSEMOVE at (40, 20)" <<<"$drag" || fail "the drag's move did not reach GWES: $drag"
echo "ok: $scenario"
