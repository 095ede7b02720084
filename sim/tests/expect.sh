#!/usr/bin/env bash
# Runs a cesim command line and checks its exit status and what it says.
# Usage: expect.sh STATUS TEXT CESIM ARGS...
#   STATUS 0: TEXT must appear in the standard output.
#   other:    the standard error must be exactly one line, containing TEXT.
# An argument @IMAGE@ becomes a fresh temporary image folder, removed afterwards.
set -uo pipefail
want_status=$1 text=$2
shift 2

work=$(mktemp -d /tmp/cesim-test-XXXXXX)
trap 'rm -rf "$work"' EXIT
args=()
for a in "$@"; do
  [ "$a" = "@IMAGE@" ] && a=$work/image
  args+=("$a")
done

timeout 50 "${args[@]}" >"$work/out" 2>"$work/err" </dev/null
status=$?

fail() {
  echo "FAIL: $*"
  echo "--- command: ${args[*]}"
  echo "--- stdout:"; cat "$work/out"
  echo "--- stderr:"; cat "$work/err"
  exit 1
}

# A boot that waited out its real-time limit instead of settling hides seconds of waiting.
grep -qF "did not settle" "$work/out" && fail "the boot did not settle"
[ "$status" -eq "$want_status" ] || fail "exit status $status, expected $want_status"
if [ "$want_status" -eq 0 ]; then
  grep -qF -- "$text" "$work/out" || fail "stdout lacks: $text"
else
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "stderr is not exactly one line"
  grep -qF -- "$text" "$work/err" || fail "stderr lacks: $text"
fi
echo "ok: ${args[*]} -> $status"
