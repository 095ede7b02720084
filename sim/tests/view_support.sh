# Shared by the cesim view tests: sourced after setting $cesim. Runs the sourcing script again
# inside a virtual X server, and starts, drives and stops the view there.
skip=77
for tool in xvfb-run xdotool xwd; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/deps.sh installs it)"; exit $skip; }
done
if [ -z "${VIEW_INSIDE_X:-}" ]; then
    # xvfb-run's own screen is 8 bits deep; the window wants true colour, and a screen wider than
    # a window with a monitor's pane (a window beyond the screen's edge dumps shifted). Without a session bus
    # SDL's D-Bus start-up autolaunches one: libdbus forks cesim while the device's threads run,
    # and under AddressSanitizer the child can spin for ever on an allocator lock another thread
    # held at the fork, its parent waiting on the pipe (the window never opens). An address that
    # cannot connect fails at once, without the fork.
    VIEW_INSIDE_X=1 DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/cesim-view-bus \
        timeout 150 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
    exit $?
fi

scale=2 frame=12
work=$(mktemp -d /tmp/cesim-view-XXXXXX)
view=
trap '[ -n "$view" ] && kill -9 "$view" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() {
    echo "FAIL: $*"
    for f in "$work"/*.out "$work"/*.err; do [ -f "$f" ] && { echo "--- $f:"; grep -v '^device: ' "$f"; }; done
    exit 1
}
# wait_for FILE TEXT: up to 60 s for TEXT to appear in FILE while the view runs (a loaded machine
# or a sanitized build starts slowly).
wait_for() {
    for _ in $(seq 600); do
        grep -qsF -- "$2" "$1" && return 0
        [ -n "$view" ] && ! kill -0 "$view" 2>/dev/null && return 1
        sleep 0.1
    done
    return 1
}
# start_view NAME ARGS...: cesim view ARGS, its words in NAME.out; sets $window and focuses it.
start_view() {
    local name=$1
    shift
    "$cesim" view --scale $scale "$@" >"$name.out" 2>"$name.err" </dev/null &
    view=$!
    wait_for "$name.out" "view: window" || fail "the window did not open"
    window=$(xdotool search --sync --name "cesim view" | head -1)
    [ -n "$window" ] || fail "no X window named cesim view"
    xdotool windowfocus --sync "$window"
}
# stop_view NAME: Escape, and the view shuts the device down and ends well.
stop_view() {
    xdotool key Escape
    wait "$view"
    local status=$?
    view=
    [ "$status" -eq 0 ] || fail "cesim view exited $status after Escape"
    grep -qF "view: shut down" "$1.out" || fail "no shut down"
}
# tap X Y: a click in the middle of glass pixel (X, Y).
tap() {
    xdotool mousemove --window "$window" $((frame + $1 * scale + scale / 2)) $((frame + $2 * scale + scale / 2)) click 1
}
