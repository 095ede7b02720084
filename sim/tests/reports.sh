#!/usr/bin/env bash
# What `cesim run` reports: one summary line at the end, --quiet (only failures and the summary),
# --log (the device log kept out of stdout) and --junit (one test case per expect line, as CI
# systems read it); a report file that cannot be written stops the command before the device
# boots. Usage: reports.sh CESIM
cesim=$1
here=$(dirname "$0")
source "$here/common.sh"
summary='^cesim: [0-9]+ of [0-9]+ steps, [0-9]+ expectations? held, [0-9]+ failed, device time [0-9]+ ms, wall time [0-9.]+ s$'

cat >"$work/good.txt" <<EOF
boot
draw test-picture
expect pixel panel 15 40 0xFF0000
wait 250
expect display DDI.DLL
EOF
# The failing expectation's words need escaping in XML; the run stops there.
cat >"$work/bad.txt" <<EOF
boot
expect display DDI.DLL
run \\Windows\\PEGHELP.exe
expect reg HKCU\\Software Nothing "a<b>&c"
expect display DDI.DLL
EOF

run run "$work/good.txt" || fail "the good run"
[ "$(tail -n 1 "$work/out")" = "cesim: 5 of 5 steps, 2 expectations held, 0 failed, device time 250 ms, wall time $(tail -n 1 "$work/out" | grep -oE '[0-9.]+ s$')" ] ||
    fail "the summary line: $(tail -n 1 "$work/out")"
grep -qE "$summary" <(tail -n 1 "$work/out") || fail "the summary line's form"

# --quiet: the summary alone; on a failure the failure on stderr as well.
run run --quiet "$work/good.txt" || fail "the quiet run"
[ "$(wc -l <"$work/out")" -eq 1 ] && grep -qE "$summary" "$work/out" || fail "--quiet printed more than the summary"
refused 1 "bad.txt:4: expected a<b>&c" run --quiet "$work/bad.txt"
[ "$(cat "$work/out")" = "cesim: 4 of 5 steps, 1 expectation held, 1 failed, device time 0 ms, wall time $(grep -oE '[0-9.]+ s$' "$work/out")" ] ||
    fail "the failed run's summary: $(cat "$work/out")"

# --log: the device's lines in the file, none on stdout.
run run --log "$work/device.log" "$work/good.txt" || fail "the logged run"
grep -q "^device: " "$work/out" && fail "--log left device lines on stdout"
grep -qF "device: boot 1: profile ppc-421-qvga" "$work/device.log" || fail "the log file lacks the boot"
grep -qF "[$work/good.txt:4, 0 ms] wait 250" "$work/out" || fail "--log took the steps off stdout"

# --junit: one case per expect line, the failed one marked and its message kept whole, the one
# never reached skipped; a step that stopped the run without being an expectation an error.
run run --junit "$work/good.xml" "$work/good.txt" || fail "the good run with --junit"
python3 "$here/junit_check.py" "$work/good.xml" 3:=passed 5:=passed || fail "good.xml: $(python3 "$here/junit_check.py" "$work/good.xml" 3:=passed 5:=passed)"
run run --junit "$work/bad.xml" "$work/bad.txt"
[ "$status" -eq 1 ] || fail "the bad run exited $status"
check=(2:=passed 4:=failure 5:=skipped)
python3 "$here/junit_check.py" "$work/bad.xml" "${check[@]}" || fail "bad.xml: $(python3 "$here/junit_check.py" "$work/bad.xml" "${check[@]}")"
python3 -c 'import sys, xml.etree.ElementTree as ET
message = ET.parse(sys.argv[1]).getroot().find(".//failure").get("message")
sys.exit(0 if "expected a<b>&c" in message else message)' "$work/bad.xml" || fail "the failure message"
printf 'boot\nexpect display DDI.DLL\nrun \\Windows\\absent.exe\n' >"$work/stopped.txt"
run run --junit "$work/stopped.xml" "$work/stopped.txt"
python3 "$here/junit_check.py" "$work/stopped.xml" 2:=passed 3:=error || fail "stopped.xml: $(python3 "$here/junit_check.py" "$work/stopped.xml" 2:=passed 3:=error)"

# A report that cannot be written: status 2 before the device boots.
for option in --junit --log; do
    label=$option
    refused 2 "cesim: $option: $work/absent/report: cannot write" run "$option" "$work/absent/report" "$work/good.txt"
    grep -q "device: " "$work/out" && fail "the device booted"
done
echo "ok: summary, --quiet, --log, --junit"
