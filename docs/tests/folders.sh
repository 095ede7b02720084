#!/usr/bin/env bash
# The folder list of docs/architecture.md names every top-level folder of the repository and no
# other. Usage: folders.sh SOURCE_DIR
set -euo pipefail
root=$1
listed=$(awk '/^```folders$/ {on = 1; next} /^```$/ {on = 0} on {print $1}' "$root/docs/architecture.md" |
    sed 's:/$::' | sort)
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    present=$(git -C "$root" ls-files | grep / | cut -d/ -f1 | grep -v '^\.' | sort -u)
else # a tree without git: its folders but the builds' and the demo's
    present=$(cd "$root" && ls -d */ | sed 's:/$::' | grep -vx 'build.*\|out' | sort)
fi
if [ -z "$listed" ]; then
    echo "FAIL: docs/architecture.md has no folders block"
    exit 1
fi
if [ "$listed" != "$present" ]; then
    echo "FAIL: docs/architecture.md's folders differ from the tree"
    diff <(echo "$listed") <(echo "$present") | sed 's/^</  listed only:/; s/^>/  present only:/' | grep only
    exit 1
fi
echo "ok: $(echo "$listed" | wc -l) folders described"
