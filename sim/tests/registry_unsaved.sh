#!/usr/bin/env bash
# Registry changes the image cannot take, on a full disk (a small tmpfs filled up) and on a
# read-only image (the tmpfs remounted read-only): the step or the run that needed the write ends
# with status 1 and the reason on stderr, registry.reg stays as it was, and nothing says
# "applied". The mounts live in a user and mount namespace of their own (no root needed); where
# there is none the test is skipped (status 77). Usage: registry_unsaved.sh CESIM
cesim=$1
if [ -z "${REGISTRY_UNSAVED_INSIDE:-}" ]; then
    if ! unshare -rm true 2>/dev/null; then
        echo "SKIP: no user and mount namespace here (unshare -rm), so no small filesystem to fill"
        exit 77
    fi
    REGISTRY_UNSAVED_INSIDE=1 exec unshare -rm bash "$0" "$@"
fi
source "$(dirname "$0")/common.sh"
disk=$work/disk
image=$disk/image
mkdir "$disk"
# The image's \Windows (larger in a sanitized build) and some room to spare; the filler then
# takes the rest.
rom=$(cd "$(dirname "$cesim")/../device/Windows" && pwd)
size=$(($(du -sm "$rom" | cut -f1) + 32))
mount -t tmpfs -o size=${size}m tmpfs "$disk" || {
    echo "SKIP: cannot mount a tmpfs in the namespace"
    exit 77
}
trap 'umount "$disk"; rm -rf "$work"' EXIT

# unsaved STATUS TEXT SCENARIO: the scenario (on stdin) stops with STATUS saying TEXT on stderr,
# and registry.reg is as it was before, with no temporary file beside it.
unsaved() {
    local want=$1 text=$2
    cat >"$work/scenario.txt"
    cp "$image/registry.reg" "$work/before.reg"
    run run --image "$image" "$work/scenario.txt"
    [ "$status" -eq "$want" ] || fail "exited $status, expected $want"
    grep -qF -- "$text" "$work/err" || fail "stderr lacks: $text"
    cmp -s "$image/registry.reg" "$work/before.reg" || fail "registry.reg changed"
    ! ls "$image" | grep -q '^registry\.reg\.tmp' || fail "a temporary file is left"
}

# From the device's own driver into the product (with room on the disk), as config_apply.sh does,
# kept at every start (option 0x40).
cat >"$work/into.txt" <<SCENARIO
boot
config save-current 240 320 0 16
config set options 0x40
config set width 640
config set height 480
config set orientation 90
config save Wide
config apply Wide --answer OK OK
expect display HLXDDI.dll
SCENARIO
run run --image "$image" "$work/into.txt" || fail "the product does not start on the image"

# The disk fills up.
label="full disk"
cat /dev/zero >"$disk/filler" 2>/dev/null
# A change applied on the fly runs, but is not saved: the step fails and never says "applied".
unsaved 1 'config apply: "Half" runs, but the registry cannot be saved (' <<SCENARIO
boot
config set zoom 50
config save Half
config apply Half --answer OK
SCENARIO
says "config apply Half: not saved, no reset needed"
grep -qF "No space left on device" "$work/err" || fail "the reason is not said"
# The reset the disable configuration asks for cannot write the registry: the device stays off
# rather than start again on the old registry as if nothing had happened.
unsaved 1 "soft reset: registry: not saved (" <<SCENARIO
boot
config apply disable --answer OK
SCENARIO
says "config apply disable: the device resets"
grep -qF "No space left on device); the image keeps its registry as it was; the device is off" \
    "$work/err" || fail "the reset's failure is not said"
grep -qF "boot 2" "$work/out" && fail "the device booted again on the old registry"
rm "$disk/filler"
run reg get "$drivers" Display --image "$image"
[ "$(cat "$work/out")" = '"HLXDDI.dll"' ] || fail "the image's registry is not the one it had"

# The image turns read-only: a change of the running device fails the run at its shutdown, and
# a reset step fails as the reset above did.
label="read-only image"
# Read-only as a mount (the one remount a user namespace allows), which stops root's writes too.
mount -o remount,bind,ro "$disk" || fail "cannot remount the tmpfs read-only"
unsaved 1 "cesim: shutdown: registry: not saved (" <<SCENARIO
boot
reg set HKCU\\Software\\Unsaved Value REG_DWORD 1
SCENARIO
grep -qF "Read-only file system" "$work/err" || fail "the reason is not said"
unsaved 1 "soft reset: registry: not saved (" <<SCENARIO
boot
reg set HKCU\\Software\\Unsaved Value REG_DWORD 1
reset
SCENARIO
umount "$disk"
trap 'rm -rf "$work"' EXIT
echo "ok: a registry that cannot be written fails the step, and the image keeps the old one"
