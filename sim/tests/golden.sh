#!/usr/bin/env bash
# Golden shots: `expect shot` against a reference picture, its --tolerance and --diff, the same
# flags on `cesim compare`, and --update-golden rewriting what does not match.
# Usage: golden.sh CESIM
cesim=$1
here=$(dirname "$0")
source "$here/common.sh"

# expect_scenario REF FLAGS...: a scenario drawing the test picture and expecting REF with FLAGS.
expect_scenario() {
    local ref=$1
    shift
    printf 'boot\ndraw test-picture\nexpect shot panel %s %s\n' "$ref" "$*" >"$work/expect.txt"
}
# marked DIFF: how many pixels the difference picture DIFF marks (of the glass in ref.png).
marked() { python3 "$here/shift_block.py" marks "$work/ref.png" "$1"; }

cat >"$work/shoot.txt" <<EOF
boot
draw test-picture
shot panel $work/ref.png
expect shot panel $work/ref.png
EOF
run run "$work/shoot.txt"
[ "$status" -eq 0 ] || fail "expect shot on the picture just shot"
says "expect shot panel: 240 x 320 as $work/ref.png"

# A 20 x 5 block moved by 6 in every channel: 100 pixels differ by exactly 6.
python3 "$here/shift_block.py" "$work/ref.png" 10 10 20 5 6 "$work/changed.png"
expect_scenario "$work/changed.png" --diff "$work/diff.png"
refused 1 "expect.txt:3: expect shot panel: the glass and $work/changed.png differ in 100 pixels, first at (10, 10)" \
    run "$work/expect.txt"
grep -qF "; the difference in $work/diff.png" "$work/err" || fail "the failure does not name the difference picture"
[ "$(marked "$work/diff.png")" = 100 ] || fail "the difference picture: $(marked "$work/diff.png" 2>&1)"

# The tolerance is per channel: 6 holds, 5 does not.
expect_scenario "$work/changed.png" --tolerance 6
run run "$work/expect.txt" || fail "expect shot --tolerance 6 on a change of 6"
expect_scenario "$work/changed.png" --tolerance 5
refused 1 "differ in 100 pixels beyond 5" run "$work/expect.txt"

# compare takes the same flags.
run compare "$work/ref.png" "$work/changed.png" --tolerance 6 || fail "compare --tolerance 6"
says "are the same, 240 x 320 (within 6)"
refused 1 "differ in 100 pixels" compare "$work/ref.png" "$work/changed.png" --diff "$work/compare-diff.png"
[ "$(marked "$work/compare-diff.png")" = 100 ] || fail "compare's difference picture"
refused 2 "compare: --tolerance takes 0 to 255, not 256" compare "$work/ref.png" "$work/changed.png" --tolerance 256
refused 2 "compare has no flag --fuzz" compare "$work/ref.png" "$work/changed.png" --fuzz

# A reference of another size fails naming both; a missing one is a bad step.
python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); from turn_picture import write_png
write_png(sys.argv[2], 10, 8, [[b"\0\0\0"] * 10 for _ in range(8)])' "$here" "$work/small.png"
expect_scenario "$work/small.png"
refused 1 "expect shot panel: the glass is 240 x 320, $work/small.png is 10 x 8" run "$work/expect.txt"
expect_scenario "$work/absent.png"
refused 2 "expect shot panel: $work/absent.png: no such reference picture" run "$work/expect.txt"

# --update-golden rewrites the changed and the missing reference, says which, and the run holds.
cat >"$work/update.txt" <<EOF
boot
draw test-picture
expect shot panel $work/changed.png
expect shot panel $work/new.png
EOF
run run --update-golden "$work/update.txt" || fail "the run with --update-golden"
says "expect shot panel: rewrote $work/changed.png (the glass and $work/changed.png differ in 100 pixels"
says "expect shot panel: rewrote $work/new.png (it was missing)"
run compare "$work/ref.png" "$work/changed.png" || fail "the rewritten reference is not the glass"
run run "$work/update.txt" || fail "the rewritten references do not hold"

# The other screens: the external monitor of a Voyager device, from the command line.
run shot external 1 "$work/external.png" --profile ppc-421-voyager || fail "shot external"
run expect shot external 1 "$work/external.png" --profile ppc-421-voyager || fail "expect shot external"
echo "ok: golden shots"
