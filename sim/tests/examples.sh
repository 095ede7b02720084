#!/usr/bin/env bash
# Every example runs as written: each ```scenario block of the README, taken from the README
# itself, and each scenario of scenarios/, on a fresh image of the default profile (or the one its
# "# profile: NAME" line names) in an empty folder, the folders its shots name made first (as
# scripts/demo.sh makes out/demo).
# Usage: examples.sh CESIM README SCENARIO_FOLDER
cesim=$(realpath "$1") readme=$2 folder=$(realpath "$3")
source "$(dirname "$0")/common.sh"
cesim_timeout=100

# The README's scenario blocks, one file each.
awk -v out="$work/readme" '
    /^```scenario *$/ { n++; file = out "-" n ".txt"; printf "" > file; next }
    /^```/ { file = "" }
    file { print > file }' "$readme"
examples=("$work"/readme-*.txt)
[ -e "${examples[0]}" ] || fail "$readme has no scenario block"
examples+=("$folder"/*.txt)

for scenario in "${examples[@]}"; do
    label=$(basename "$scenario")
    here=$work/run-$label
    mkdir -p "$here"
    # The folder of each picture a shot or sheet writes.
    awk '$1 == "shot" { print ($2 == "external" ? $4 : $3) } $1 == "sheet" { print $2 }' "$scenario" |
        while read -r picture; do mkdir -p "$here/$(dirname "$picture")"; done
    # A scenario for another device names it in a "# profile: NAME" line.
    profile=$(sed -n 's/^# profile: *\([^ ]*\) *$/\1/p' "$scenario" | head -1)
    (cd "$here" && run run ${profile:+--profile "$profile"} --image "$here/image" "$scenario")
    status=$?
    [ "$status" -eq 0 ] || fail "$scenario exited $status"
done
echo "ok: ${#examples[@]} examples ran as written"
