# Shared by the cesim test scripts, sourced after setting $cesim: a work folder removed at the end
# (kept with KEEP=1), running cesim, and failing with what it said. Set $label to name the case
# in failures.
set -uo pipefail
work=$(mktemp -d /tmp/cesim-test-XXXXXX)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
drivers='HKLM\System\GDI\Drivers'
label=

fail() {
    echo "FAIL${label:+ ($label)}: $*"
    echo "--- stdout:"; cat "$work/out" 2>/dev/null
    echo "--- stderr:"; cat "$work/err" 2>/dev/null
    exit 1
}
# run ARGS: $cesim ARGS without input, its words in $work/out and $work/err, its status in
# $status (and returned). A boot that waited out its real-time limit instead of settling fails.
run() {
    timeout "${cesim_timeout:-50}" "$cesim" "$@" >"$work/out" 2>"$work/err" </dev/null
    status=$?
    grep -qF "did not settle" "$work/out" && fail "$*: the boot did not settle"
    return $status
}
says() {
    grep -qF -- "$1" "$work/out" || fail "stdout lacks: $1"
}
# refused STATUS TEXT ARGS: cesim ARGS exits with STATUS and one line on stderr saying TEXT.
refused() {
    local want=$1 text=$2
    shift 2
    run "$@"
    [ "$status" -eq "$want" ] || fail "$* exited $status, expected $want"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$*: stderr is not one line"
    grep -qF -- "$text" "$work/err" || fail "$*: stderr lacks: $text"
}
# to_product: scenario steps naming the product's display driver for the next start (the device's
# own kept as the old one) and resetting onto it.
to_product() {
    cat <<SCENARIO
reg set $drivers OldDriverName REG_SZ DDI.DLL
reg set $drivers Display REG_SZ HLXDDI.dll
reset
expect display HLXDDI.dll
SCENARIO
}
# product_shots NAME [direct]: the scenario's steps after a configuration is saved: the product's
# display driver named for the next start, the reset onto it, the test picture drawn and both shots
# taken, into $work/NAME-virtual.png and $work/NAME-panel.png. In direct mode (a second argument)
# there is no virtual frame buffer to shoot: only the panel.
product_shots() {
    local virtual="shot virtual $work/$1-virtual.png"
    [ -n "${2:-}" ] && virtual=
    cat <<SCENARIO
$(to_product)
draw test-picture
$virtual
shot panel $work/$1-panel.png
SCENARIO
}
