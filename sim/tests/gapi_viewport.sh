#!/usr/bin/env bash
# A virtual-mode game drawing with VIEWPORT_ARGS ("viewport TOP HEIGHT") on the landscape screen:
# its refreshes are each REFRESH (the line `escapes` prints), and no other refresh is sent.
# Usage: gapi_viewport.sh CESIM LANDSCAPE.txt "VIEWPORT_ARGS" "REFRESH"
cesim=$1 landscape=$2 viewport=$3 refresh=$4
source "$(dirname "$0")/common.sh"

{
    cat "$landscape"
    echo "run \\Windows\\gxgame.exe gx.dll virtual hold $viewport"
    echo "wait 300"
    echo "escapes"
} > "$work/case.txt"
run run --image "$work/image" "$work/case.txt"
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
sent=$(sed -n '/wait 300/,$p' "$work/out" | grep -c '^escape 425222')
same=$(sed -n '/wait 300/,$p' "$work/out" | grep -cF "$refresh")
[ "$sent" -eq 3 ] || fail "$sent refreshes in 300 ms, expected 3"
[ "$same" -eq "$sent" ] || fail "refreshes other than \"$refresh\" were sent"
echo "ok: $viewport"
