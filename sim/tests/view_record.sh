#!/usr/bin/env bash
# cesim view --record under a virtual X server: taps, typed text, a device key and an F12 shot in a
# dialog, written as a scenario that `cesim run` replays to the glass the F12 shot holds, pixel for
# pixel (device time is simulated in the replay, so it is exact). The keys typed reach the device
# as its keyboard driver sends them, so a Handheld PC, which has no input panel, is typed on too.
# An unwritable --record is refused before the device boots. Usage: view_record.sh CESIM SCENARIO
set -uo pipefail
cesim=$1 scenario=$2
source "$(dirname "$0")/view_support.sh"

"$cesim" view --record "$work/absent/rec.txt" --scenario "$scenario" >refused.out 2>refused.err </dev/null
[ $? -eq 2 ] && grep -qF "cesim: view: --record: $work/absent/rec.txt: cannot write" refused.err ||
    fail "an unwritable --record was not refused"
grep -q "device: boot" refused.out && fail "the device booted before --record was refused"

mkdir view replay
cd view || exit 1
start_view record --record "$work/rec.txt" --scenario "$scenario"
tap 50 88                     # the edit control
wait_for record.out "view: tap at (50, 88)" || fail "the tap on the edit control"
xdotool type --delay 50 "hello"
xdotool key BackSpace
wait_for record.out "view: key Backspace up" || fail "Backspace did not reach the device"
tap 30 59                     # the check box
tap 150 125                   # "Beta" in the list
wait_for record.out "view: tap at (150, 125)" || fail "the tap on the list"
sleep 0.5
xdotool key F12
wait_for record.out "into view-1.png" || fail "F12 wrote no screenshot"
stop_view record
cd .. || exit 1

grep -qxF "press 50 88" rec.txt && grep -qxF "key h down" rec.txt && grep -qxF "key back down" rec.txt &&
    grep -qxF "shot panel view-1.png --scale $scale --lit" rec.txt || fail "the recording lacks a step: $(cat rec.txt)"
grep -qE "^wait [0-9]+$" rec.txt || fail "the recording has no waits"
cd replay || exit 1
timeout 60 "$cesim" run ../rec.txt >replay.out 2>replay.err </dev/null || fail "the replay: $(cat replay.err)"
"$cesim" compare ../view/view-1.png view-1.png >compare.out 2>&1 || fail "the replay's glass differs: $(cat compare.out)"
"$cesim" compare ../view/view-1.png ../view/view-1.png >/dev/null || fail "compare"
cd .. || exit 1
# The replayed dialog holds what the person did.
printf 'controls\n' >>rec.txt
timeout 60 "$cesim" run rec.txt >controls.out 2>&1 </dev/null || fail "the replay with controls"
grep -qF '104 EDIT "hell"' controls.out || fail "the replayed edit control: $(grep EDIT controls.out)"

# The Handheld PC's dialog typed on with its keys, a shifted letter and a shifted digit as keys
# with Shift; the replay holds the same text.
mkdir hpc
cd hpc || exit 1
start_view hpc --profile hpc-30-wide --record "$work/hpc.txt" --scenario "$scenario"
read -r x y < <(printf 'boot\nrun \\Windows\\dialogprobe.exe\nwindows\n' >../where.txt &&
    "$cesim" run --profile hpc-30-wide ../where.txt 2>/dev/null | sed -n 's/^  EDIT "" (\([0-9]*\) \([0-9]*\) .*/\1 \2/p' | head -1)
[ -n "$y" ] || fail "no edit control on the Handheld PC's dialog"
tap $((x + 4)) $((y + 4))
wait_for hpc.out "view: tap at" || fail "the tap on the Handheld PC's edit control"
xdotool type --delay 50 'ab 7Z!'
wait_for hpc.out "view: key 1 up" || fail "the keys did not reach the device"
sleep 0.5
stop_view hpc
cd .. || exit 1
grep -qxF "key space down" hpc.txt && grep -qxF "key shift down" hpc.txt && grep -qxF "key 1 down" hpc.txt &&
    ! grep -q "^type" hpc.txt || fail "the Handheld PC's keys: $(cat hpc.txt)"
printf 'controls\n' >>hpc.txt
timeout 60 "$cesim" run --profile hpc-30-wide hpc.txt >hpc-controls.out 2>&1 </dev/null || fail "the Handheld PC's replay"
grep -qF '104 EDIT "ab 7Z!"' hpc-controls.out || fail "the Handheld PC's edit control: $(grep EDIT hpc-controls.out)"
echo "ok: a recorded view replays to the F12 shot's glass, pixel for pixel; the keys type on a Handheld PC"
