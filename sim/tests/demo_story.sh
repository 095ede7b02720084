#!/usr/bin/env bash
# The demo as a story: run as make demo runs it, every shot differs visibly from the one before
# it in the contact sheet (at least 1 % of the glass's pixels, or another size), and demo.gif
# holds a frame a shot, loops, and stays under 2 MB. Usage: demo_story.sh CESIM DEMO_SCENARIO
cesim=$(realpath "$1") demo=$(realpath "$2")
here=$(realpath "$(dirname "$0")")
source "$here/common.sh"
cesim_timeout=150
run_dir=$work/demo
mkdir -p "$run_dir/out/demo"
(cd "$run_dir" && run run --log "$work/device.log" "$demo") || fail "the demo"

glass=$((240 * 320)) # the default profile's panel
shots=()
while read -r shot; do shots+=("$run_dir/$shot"); done < <(grep -E '^shot ' "$demo" | grep -oE 'out/demo/[^ ]+\.png')
[ "${#shots[@]}" -ge 10 ] || fail "the demo takes ${#shots[@]} shots"
for ((i = 1; i < ${#shots[@]}; i++)); do
    a=${shots[i - 1]} b=${shots[i]}
    label="$(basename "$a") / $(basename "$b")"
    "$cesim" compare "$a" "$b" >"$work/out" 2>"$work/err" && fail "the same picture"
    grep -q " is [0-9]* x [0-9]*, " "$work/err" && continue # another size
    differ=$(grep -oE 'differ in [0-9]+ pixels' "$work/err" | grep -oE '[0-9]+')
    [ -n "$differ" ] && [ $((differ * 100)) -ge "$glass" ] || fail "differ in ${differ:-?} pixels, under 1 % of the glass"
done

label=demo.gif
gif=$run_dir/out/demo/demo.gif
[ -f "$gif" ] || fail "no demo.gif beside the contact sheet"
[ "$(stat -c %s "$gif")" -le $((2 * 1024 * 1024)) ] || fail "demo.gif is $(stat -c %s "$gif") bytes"
read -r width height frames loops < <(python3 "$here/gif_frames.py" "$gif") || fail "demo.gif is no GIF"
[ "$frames" -eq "${#shots[@]}" ] && [ "$loops" = 0 ] || fail "$frames frames (loops $loops) for ${#shots[@]} shots"
[ "$width" -ge 640 ] && [ "$height" -ge 480 ] || fail "demo.gif is $width x $height"
echo "ok: ${#shots[@]} shots, each unlike the one before; demo.gif has them all"
