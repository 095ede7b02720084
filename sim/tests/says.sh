#!/usr/bin/env bash
# Runs a scenario on a fresh image and checks that it ends well saying each TEXT, in that order.
# Usage: says.sh CESIM SCENARIO TEXT...
cesim=$1 scenario=$2
shift 2
source "$(dirname "$0")/common.sh"

run run --image "$work/image" "$scenario"
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
rest=$(cat "$work/out")
for text in "$@"; do
    case $rest in
    *"$text"*) rest=${rest#*"$text"} ;;
    *) fail "stdout lacks, after what came before: $text" ;;
    esac
done
echo "ok: $scenario"
