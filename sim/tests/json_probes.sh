#!/usr/bin/env bash
# The probes' --json: each probe of json_probes.txt prints prose and then, with --json, objects
# that parse and hold the same values (json_probes.py). Usage: json_probes.sh CESIM
cesim=$1
here=$(dirname "$0")
source "$here/common.sh"
run run --profile ppc-421-voyager --log "$work/device.log" "$here/json_probes.txt" || fail "the probes' run"
python3 "$here/json_probes.py" "$work/out" || fail "the --json objects differ from the prose"
echo "ok: every probe's --json holds what its prose says"
