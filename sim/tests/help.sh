#!/usr/bin/env bash
# What cesim says about itself: --version names the product's version and the build's git
# revision, help takes one command or verb, and the bash completion the build installs (made from
# the verb table) completes commands, verb words, flags and profile names.
# Usage: help.sh CESIM SOURCE_DIR
cesim=$1 source_dir=$2
source "$(dirname "$0")/common.sh"

run --version || fail "--version"
version=$(sed -n 's/^inline constexpr char16_t kLumaxisVersion\[\] = u"\(.*\)";/\1/p' "$source_dir/config/product_version.h")
[ -n "$version" ] || fail "no version in config/product_version.h"
says "cesim for Halvorin Lumaxis $version, git revision "
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "--version is not one line"
# A revision of this repository (the build's; later commits leave it in its history).
revision=$(sed -n 's/.*git revision \([0-9a-f]*\).*/\1/p' "$work/out")
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    [ -n "$revision" ] && git -C "$source_dir" cat-file -e "$revision^{commit}" 2>/dev/null ||
        fail "the git revision \"$revision\" is no commit of $source_dir"
fi

# help VERB and VERB --help say the same: each verb beginning with the words, nothing else.
run help shot || fail "help shot"
cp "$work/out" "$work/help-shot"
says "shot panel FILE.png [--scale N] [--caption TEXT] [--lit]"
says "shot external N FILE.png"
grep -q "^expect\|^boot\|usage:" "$work/out" && fail "help shot says more than the shot verbs"
run shot --help || fail "shot --help"
cmp -s "$work/out" "$work/help-shot" || fail "shot --help differs from help shot"
run shot panel a.png --scale 2 --help || fail "shot panel ... --help"
[ "$(grep -c "^[a-z]" "$work/out")" -eq 1 ] && says "shot panel FILE.png" || fail "help on one verb from its words"
run help run || fail "help run"
says "cesim run [--profile NAME] [--image DIR] [--update-golden]"
run run --help || fail "run --help"
says "cesim run [--profile NAME]"
refused 2 'cesim: help: no command or verb "shoot" (closest first: shot, boot, sheet, ' help shoot

# Bash completion: installed under build/, the same as cesim makes it now.
completion=$(dirname "$cesim")/../share/bash-completion/completions/cesim
[ -f "$completion" ] || fail "no completion script at $completion"
"$cesim" --bash-completion | cmp -s - "$completion" || fail "the installed completion is stale"
# complete WORDS...: what the completion offers for the command line WORDS (the last one being
# typed), one line.
complete_line() {
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _cesim; echo "${COMPREPLY[*]}"' \
        _ "$completion" "$cesim" "$@"
}
cases=(
    'sh|shot'
    'shot |external panel virtual'
    'expect sh|shot'
    'expect shot pa|panel'
    'shot panel a.png --s|--scale'
    'reg |delete export get import set'
    'help sho|shot'
    'ru|run'
    'compare a.png b.png --pro|--profile'
    '--profile ppc-421-q|ppc-421-qvga'
    '--image dir boot --no|--no-shell'
)
for row in "${cases[@]}"; do
    words=${row%%|*} want=${row#*|}
    label="complete $words"
    read -ra line <<<"$words"
    [[ $words == *" " ]] && line+=("")
    got=$(complete_line "${line[@]}")
    [ "$got" = "$want" ] || fail "offered \"$got\", expected \"$want\""
done
echo "ok: --version, help, completion"
