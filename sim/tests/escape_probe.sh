#!/usr/bin/env bash
# cesim escape against the running product: each line the scenario's escapes must print.
# Usage: escape_probe.sh CESIM SCENARIO
cesim=$1 scenario=$2
source "$(dirname "$0")/common.sh"

timeout 100 "$cesim" run "$scenario" >"$work/out" 2>"$work/err" </dev/null
status=$?

[ "$status" -eq 0 ] || fail "exit status $status"

expected=(
    "escape 425000: result 3, last error 0"
    # Geometry: width, height, bytes per pixel, stride, depth, 5-6-5 direct colour.
    "escape 425201: result 1, last error 0, out 640, 480, 2, 1280, 16, 0xA0"
    # Rotation word: 90 degrees, and 90, 180 and 270 supported.
    "escape 6302: result 0, last error 0, out 0x701"
    "escape 6302: result -5, last error 87"
    # The mapping's name, "LXVirtualFrameBuffer" with its zero, in 42 bytes and not in 41.
    "escape 425200: result 1, last error 0, out 5767244, 6881366, 7602290, 6357109, 4587628, 6357106, 6619245, 7667778, 6684774, 7471205, 0"
    "escape 425200: result 0, last error 87, out 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"
    # The driver answers its own support list; 425003 is the panel's driver's to answer.
    "escape 8: result 1, last error 0"
    "escape 8: result 0, last error 0"
    "escape 6301: result -5, last error 87"
    # The configuration: 144 bytes, 640 x 480 at 90 degrees, zoom 100.
    "escape 425130: result 1, last error 0, out 144, 640, 480, 90, 100, 100,"
)
for line in "${expected[@]}"; do
    grep -qF -- "$line" "$work/out" || fail "stdout lacks: $line"
done
# The GX record: first the panel's own memory, then, with direct access, the virtual frame buffer
# (version, address, stride, width, height, depth, format).
patterns=(
    "^escape 131072: result 1, last error 0, out 100, 0x[0-9A-F]+, 480, 240, 320, 16, 0xA0, 0, "
    "^escape 425220: result 1, last error 0$"
    "^escape 131072: result 1, last error 0, out 100, 0x[0-9A-F]+, 1280, 640, 480, 16, 0xA0, 0, "
)
for pattern in "${patterns[@]}"; do
    grep -qE -- "$pattern" "$work/out" || fail "stdout lacks a line like: $pattern"
done
echo "ok: the running driver answers its escapes through cesim escape"
