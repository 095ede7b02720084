#!/usr/bin/env bash
# cesim view under a virtual X server, driven by real X events. On a bare screen the window and
# its F12 screenshot show what `cesim shot panel --scale --lit` shows of the same state (the
# backlight at its factory level), a stroke reaches the touch controller at the glass pixels
# chosen, the keys reach the device and F5 resets it. On the shell's desktop two taps reach a window as button messages exactly as far
# apart as the glass points chosen. Usage: view_tap.sh CESIM SCENARIO XWD_CUTTER
set -uo pipefail
cesim=$1 scenario=$2 cutter=$3
source "$(dirname "$0")/view_support.sh"

# The glass points tapped: inside the test picture's triangle, and 40 pixels right and down.
tap_x=60 tap_y=210 step=40

# The reference: the same steps on a bare screen, then the glass at the window's scale.
{ cat "$scenario"; echo "shot panel $work/reference.png --scale $scale --lit"; } >reference.txt
timeout 60 "$cesim" run --no-shell reference.txt >reference.out 2>reference.err </dev/null || fail "the reference run"
read -r glass_width glass_height < <(sed -n 's/^shot panel: \([0-9]*\) x \([0-9]*\) at.*/\1 \2/p' reference.out)
[ -n "$glass_height" ] || fail "the reference shot's size"

start_view bare --no-shell --scenario "$scenario"
tap $tap_x $tap_y
wait_for bare.out "view: tap at ($tap_x, $tap_y)" || fail "the tap at ($tap_x, $tap_y)"
grep -qF "view: status own driver DDI.DLL, $glass_width x $glass_height" bare.out || fail "the status line"
# A stroke dragged off the glass's right edge ends on that edge.
xdotool mousedown 1 mousemove --window "$window" $((frame + glass_width * scale + 60)) $((frame + tap_y * scale)) mouseup 1
wait_for bare.out "view: stroke from ($tap_x, $tap_y) to ($((glass_width - 1)), $tap_y)" || fail "the stroke off the edge"

# What the X server shows in the window's glass, and what F12 saves of it.
xwd -silent -id "$window" -out window.xwd || fail "xwd of the window"
python3 "$cutter" window.xwd $frame $frame $((glass_width * scale)) $((glass_height * scale)) shown.png ||
    fail "cutting the dump"
"$cesim" compare shown.png reference.png >compare.out 2>&1 || fail "the window's glass is not the panel's"
xdotool key F12
wait_for bare.out "into view-1.png" || fail "F12 wrote no screenshot"
"$cesim" compare view-1.png reference.png >>compare.out 2>&1 || fail "the screenshot is not the panel's"

# An arrow key is the device's key; F5 is a soft reset, after which the device runs again.
xdotool key Left
wait_for bare.out "view: key Left up" || fail "the Left key did not reach the device's keys"
xdotool key F5
wait_for bare.out "device: boot 2" || fail "F5 did not reset the device"
stop_view bare

# On the desktop a window takes the taps: each a button down and up at one client point, the
# second point as far from the first as the glass points are.
start_view desktop
tap $tap_x $tap_y
tap $((tap_x + step)) $((tap_y + step))
wait_for desktop.out "view: tap at ($((tap_x + step)), $((tap_y + step)))" || fail "the second tap"
wait_for desktop.out "input: WM_LBUTTONUP" || fail "no window took the taps"
for _ in $(seq 50); do
    [ "$(grep -c "input: WM_LBUTTONUP" desktop.out)" -ge 2 ] && break
    sleep 0.1
done
# One line a tap, and each message GWES delivered once.
[ "$(grep -c "tap at" desktop.out)" -eq 2 ] && [ "$(grep -c "WM_LBUTTONDOWN" desktop.out)" -eq 2 ] ||
    fail "a tap is not logged once: $(grep "tap at\|WM_LBUTTON" desktop.out)"
points=$(sed -n 's/^device: input: WM_LBUTTON\(DOWN\|UP\) to .* at (\(-\?[0-9]*\), \(-\?[0-9]*\))$/\1 \2 \3/p' desktop.out)
read -r -d '' down1 x1 y1 up1 ux1 uy1 down2 x2 y2 up2 ux2 uy2 <<<"$points"
[ "$down1 $up1 $down2 $up2" = "DOWN UP DOWN UP" ] || fail "the button messages: $points"
[ "$x1 $y1" = "$ux1 $uy1" ] && [ "$x2 $y2" = "$ux2 $uy2" ] || fail "a tap moved between down and up: $points"
[ $((x2 - x1)) -eq $step ] && [ $((y2 - y1)) -eq $step ] || fail "the taps are not $step pixels apart: $points"
stop_view desktop
echo "ok: the window shows the panel's glass; taps reached ($tap_x, $tap_y) and $step pixels on"
