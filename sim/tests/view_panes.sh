#!/usr/bin/env bash
# cesim view under a virtual X server: with --turn a landscape virtual screen stands upright in a
# turned window and a tap still lands on the window under it; on a Voyager device the external
# monitor has a pane beside the glass showing the mirrored picture, live.
# Usage: view_panes.sh CESIM LANDSCAPE_SCENARIO MIRROR_SCENARIO XWD_CUTTER
set -uo pipefail
cesim=$1 landscape=$2 mirror=$3 cutter=$4
here=$(realpath "$(dirname "$0")")
source "$here/view_support.sh"

# shows X Y WIDTH HEIGHT REFERENCE: the window shows REFERENCE at (X, Y), within 6 s (the X server
# may not have drawn the window's first pictures yet).
shows() {
    for _ in $(seq 30); do
        xwd -silent -id "$window" -out shown.xwd &&
            python3 "$cutter" shown.xwd "$1" "$2" "$3" "$4" shown.png &&
            "$cesim" compare shown.png "$5" >compare.out 2>&1 && return 0
        sleep 0.2
    done
    return 1
}

# The glass of the landscape screen, and that turned upright: its top at the glass's left.
{ cat "$landscape"; echo "shot panel $work/glass.png --scale $scale --lit"; } >landscape.txt
timeout 60 "$cesim" run landscape.txt >landscape.out 2>&1 </dev/null || fail "the landscape reference"
python3 "$here/turn_picture.py" glass.png 270 upright.png || fail "turning the reference"
start_view turn --turn --scenario "$landscape"
grep -qF "view: window $((2 * frame + 320 * scale)) x " turn.out && grep -qF "turned 90°" turn.out ||
    fail "the window did not turn: $(grep 'view: window' turn.out)"
shows $frame $frame $((320 * scale)) $((240 * scale)) upright.png || fail "the turned window is not upright: $(cat compare.out)"
# The task bar along the upright top, the desktop under it.
tap 100 5
wait_for turn.out "input: WM_LBUTTONUP to HHTaskBar" || fail "a tap on the upright task bar missed it"
tap 100 120
wait_for turn.out "input: WM_LBUTTONUP to Worker" || fail "a tap on the upright desktop missed it"
stop_view turn

# The Voyager's monitor (1024 x 768 at most: a pane shrunk by 2) beside the glass.
{ cat "$mirror"; echo "shot external 1 $work/monitor.png"; } >mirror.txt
timeout 60 "$cesim" run --profile ppc-421-voyager mirror.txt >mirror.out 2>&1 </dev/null || fail "the mirror reference"
python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); from turn_picture import read_png, write_png
w, h, rows = read_png(sys.argv[2])
write_png(sys.argv[3], w // 2, h // 2, [row[::2] for row in rows[::2]])' "$here" monitor.png half.png
start_view panes --profile ppc-421-voyager --scenario "$mirror"
left=$((2 * frame + 240 * scale))
grep -qF "monitor panes at x $left" panes.out || fail "no monitor pane: $(grep 'view: window' panes.out)"
shows $left $frame 320 240 half.png || fail "the pane does not show the monitor: $(cat compare.out)"
python3 "$here/external_mirror.py" shown.png | grep -q "picture$" || fail "the pane shows no picture"
stop_view panes
echo "ok: the turned window stands upright and takes taps; the monitor's pane shows its picture"
