#!/usr/bin/env bash
# cesim view's status line reads the product's running configuration through HLXVideo.dll: the
# virtual screen's size, orientation and zoom. Usage: view_status.sh CESIM SCENARIO LINE
set -uo pipefail
cesim=$1 scenario=$2 line=$3
source "$(dirname "$0")/view_support.sh"

start_view product --no-shell --image "$work/image" --scenario "$scenario"
wait_for product.out "view: status $line" || fail "no status line \"$line\""
# Only the line is this test's business; shutting the view down is the tap test's.
kill -9 "$view"
view=
echo "ok: $line"
