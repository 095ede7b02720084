#!/usr/bin/env bash
# An image is made once, reused with its \Windows refreshed from the build (with its own profile
# when none is given), and refused to a device of another profile. Usage: image_reuse.sh CESIM
cesim=$1
source "$(dirname "$0")/common.sh"
image=$work/image
windows=$(dirname "$(dirname "$cesim")")/device/Windows

run boot --profile ppc-420-qvga --image "$image" || fail "first boot"
grep -q "(new, " "$work/out" || fail "first boot did not make a new image"
[ "$(cat "$image/.cesim-profile")" = "ppc-420-qvga" ] || fail "image does not record its profile"
for d in Windows "My Documents" "Program Files" Temp; do
  [ -d "$image/$d" ] || fail "image lacks $d"
done
cmp -s "$windows/coredll.dll" "$image/Windows/coredll.dll" || fail "coredll.dll not copied"

# A file the device wrote stays; a ROM file that differs from the build is refreshed.
echo kept >"$image/My Documents/note.txt"
echo stale >>"$image/Windows/coredll.dll"
run boot --profile ppc-420-qvga --image "$image" || fail "second boot"
grep -q "(reused, 1 files from the build)" "$work/out" || fail "reuse did not refresh exactly one file"
cmp -s "$windows/coredll.dll" "$image/Windows/coredll.dll" || fail "coredll.dll not refreshed"
[ "$(cat "$image/My Documents/note.txt")" = kept ] || fail "user file lost"

# Without --profile the image's own profile runs, for a boot and for a verb.
run boot --image "$image" || fail "a boot without --profile"
says "boot 1: profile ppc-420-qvga"
run expect display DDI.DLL --image "$image" || fail "a verb without --profile"

run boot --profile hpc-30-wide --image "$image"
[ $? -eq 2 ] || fail "another profile was not refused with status 2"
grep -qF "an image of profile ppc-420-qvga, not hpc-30-wide" "$work/err" || fail "unclear refusal"

# A folder holding something else is not taken over.
mkdir "$work/other" && echo x >"$work/other/file"
run boot --image "$work/other"
[ $? -eq 2 ] || fail "a foreign folder was not refused"
grep -qF "not a device image" "$work/err" || fail "unclear refusal of a foreign folder"
echo "ok: image reuse"
