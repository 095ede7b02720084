#!/usr/bin/env bash
# The scenario reference the build makes from the verb table (build/docs/scenarios.md): current,
# an example for every verb, each example running as written; a verb without its example, or an
# example that does not use its verb, fails. Usage: docs.sh CESIM EXAMPLES BUILD_DIR
cesim=$(realpath "$1") examples=$2 build=$3
source "$(dirname "$0")/common.sh"
cesim_timeout=100

run --scenario-docs "$examples" || fail "the reference has problems"
[ -s "$work/err" ] && fail "the reference said: $(cat "$work/err")"
cmp -s "$work/out" "$build/docs/scenarios.md" || fail "build/docs/scenarios.md is not the current reference"
# Every verb of --help has its entry.
"$cesim" --help | sed -n '/^HKLM/,/^exit status/p' | grep '^  [a-z]' | sed 's/^  //' >"$work/usages"
while read -r usage; do
    usage=${usage%  \[command\]}
    grep -qxF -- "$usage" "$work/out" || fail "the reference lacks the usage: $usage"
done <"$work/usages"

# A verb whose example is gone (as a verb added without one): status 1, naming it.
awk '/^== wait$/ { skip = 1; next } /^== / { skip = 0 } !skip' "$examples" >"$work/without-wait.txt"
refused 1 "cesim: docs: verb \"wait\" has no example in $work/without-wait.txt" --scenario-docs "$work/without-wait.txt"
grep -qF "Example: none yet." "$work/out" || fail "the reference does not mark the verb without an example"
# An example that does not use its verb, and one of no verb.
printf '== wait\nboot\n== waiting\nboot\nwait 5\n' | cat "$work/without-wait.txt" - >"$work/wrong.txt"
run --scenario-docs "$work/wrong.txt"
[ "$status" -eq 1 ] && grep -qF 'the example of "wait" does not use it' "$work/err" &&
    grep -qF 'an example of no verb, "waiting"' "$work/err" || fail "the wrong examples were not refused"

# Every example runs as written, on a fresh image of its profile in an empty folder.
awk -v out="$work/example" '
    /^== / { n++; name = substr($0, 4); profile = ""
             if (match(name, / \[[^]]+\]$/)) { profile = substr(name, RSTART + 2, RLENGTH - 3) }
             file = sprintf("%s-%03d", out, n); print profile > (file ".profile"); printf "" > (file ".txt"); next }
    file { print > (file ".txt") }' "$examples"
count=0
for scenario in "$work"/example-*.txt; do
    profile=$(cat "${scenario%.txt}.profile")
    label=$(basename "$scenario")
    here=${scenario%.txt}.run
    mkdir -p "$here"
    (cd "$here" && run run ${profile:+--profile "$profile"} --image "$here/image" --log "$here/device.log" "$scenario")
    status=$?
    [ "$status" -eq 0 ] || fail "$(cat "$scenario") exited $status"
    count=$((count + 1))
done
echo "ok: the reference is current and its $count examples run"
