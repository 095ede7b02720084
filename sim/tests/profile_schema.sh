#!/usr/bin/env bash
# The profiles' JSON Schema (docs/profile.schema.json): every profile of profiles/ is valid against
# it, and each bad profile of a table is refused both by it and by cesim, so the schema says what
# cesim reads. Usage: profile_schema.sh CESIM SCHEMA PROFILES_DIR
cesim=$1 schema=$2 profiles=$3
here=$(dirname "$0")
source "$here/common.sh"

python3 -c 'import jsonschema' 2>/dev/null || { echo "skipped: python3's jsonschema is missing (python3-jsonschema)"; exit 77; }
python3 "$here/profile_schema.py" "$schema" "$profiles"/*.json || fail "a profile of $profiles is not valid"

# Each case changes ppc-421-qvga.json by a Python expression on the document d.
cases=(
    'd["panel"]["width"] = 65536|panel.width: must be at most 2048'
    'd["panel"]["bpp"] = 12|panel.bpp: 12 is not one of'
    'd["panel"]["rotations"] = [90]|panel.rotations: must include 0'
    'd["panel"]["rotations"] = [0, 90, 90]|panel.rotations: 90 appears more than once'
    'd["system"]["version"] = "4"|system.version: expected MAJOR.MINOR'
    'd["system"]["colour"] = 1|system.colour'
    'del d["system"]["platform_type"]|platform_type'
    'd["system"]["memory_mb"] = 5000|system.memory_mb: must be at most 4096'
    'd["monitors"] = [{"adapter": "A.DLL", "width": 5000, "height": 10}]|monitors[0].width: must be at most 4096'
    'd["monitors"] = [{"adapter": "A.DLL", "width": 5, "height": 5}] * 5|monitors: at most 4'
    'd["registry"] = ["REGEDIT5"]|registry: the first line must be "REGEDIT4"'
    'd["panel"]["width"] = "wide"|panel.width'
)
for row in "${cases[@]}"; do
    change=${row%%|*} text=${row#*|}
    label=$change
    python3 -c 'import json, sys
d = json.load(open(sys.argv[1]))
exec(sys.argv[2])
json.dump(d, open(sys.argv[3], "w"), indent=2)' "$profiles/ppc-421-qvga.json" "$change" "$work/bad.json"
    python3 "$here/profile_schema.py" "$schema" "$work/bad.json" >/dev/null 2>&1 && fail "the schema takes it"
    refused 2 "$text" boot --profile "$work/bad.json"
done
echo "ok: every profile is valid, and the schema refuses what cesim refuses"
