#!/usr/bin/env bash
# The folder list of docs/architecture.md names every top-level folder of the repository and no
# other, and its sub-folder list every folder (but tests/) inside the folders it names there.
# Usage: folders.sh SOURCE_DIR
set -euo pipefail
root=$1
# The first words of the lines in the block named $1, without a trailing slash.
block() {
    awk -v name="$1" '$0 == "```" name {on = 1; next} /^```$/ {on = 0} on {print $1}' \
        "$root/docs/architecture.md" | sed 's:/$::' | sort
}
# The tracked files' folders, N components deep.
tracked() {
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$root" ls-files | grep -E "^([^/]+/){$1}" | cut -d/ -f"1-$1" | grep -v '^\.' | sort -u
    else # a tree without git: its folders but the builds' and the demo's
        (cd "$root" && find . -mindepth "$1" -maxdepth "$1" -type d | sed 's:^\./::' |
            grep -v '^build[^/]*$\|^out$\|^\.' | sort)
    fi
}
# compare WHAT LISTED PRESENT
compare() {
    if [ -z "$2" ]; then
        echo "FAIL: docs/architecture.md has no $1 block"
        exit 1
    fi
    if [ "$2" != "$3" ]; then
        echo "FAIL: docs/architecture.md's $1 differ from the tree"
        diff <(echo "$2") <(echo "$3") | sed 's/^</  listed only:/; s/^>/  present only:/' | grep only
        exit 1
    fi
}
listed=$(block folders)
compare folders "$listed" "$(tracked 1)"
sub_listed=$(block subfolders)
parents=$(echo "$sub_listed" | cut -d/ -f1 | sort -u)
sub_present=$(tracked 2 | grep -v '/tests$' | grep -xf <(echo "$parents" | sed 's:$:/.*:'))
compare subfolders "$sub_listed" "$sub_present"
echo "ok: $(echo "$listed" | wc -l) folders and $(echo "$sub_listed" | wc -l) sub-folders described"
