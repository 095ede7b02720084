#!/usr/bin/env bash
# An image is made once, reused with its \Windows refreshed from the build (with its own profile
# when none is given), refused to a device of another profile (by name or by what it holds), and
# finished when its making was cut short. Usage: image_reuse.sh CESIM
cesim=$1
source "$(dirname "$0")/common.sh"
image=$work/image
windows=$(dirname "$(dirname "$cesim")")/device/Windows

run boot --profile ppc-420-qvga --image "$image" || fail "first boot"
grep -q "(new, " "$work/out" || fail "first boot did not make a new image"
[ "$(head -1 "$image/.cesim-profile")" = "ppc-420-qvga" ] || fail "image does not record its profile"
grep -qE '^identity [0-9a-f]{16}$' "$image/.cesim-profile" || fail "image does not record its profile's identity"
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

# A profile of the same name read from elsewhere is the image's own only when it holds the same;
# one that would shape another device is refused, naming both.
profiles=$(dirname "$(dirname "$cesim")")/profiles
mkdir "$work/elsewhere"
cp "$profiles/ppc-420-qvga.json" "$work/elsewhere/"
run boot --profile "$work/elsewhere/ppc-420-qvga.json" --image "$image" || fail "an equal copy of the profile"
sed 's/"width": 240/"width": 480/' "$profiles/ppc-420-qvga.json" >"$work/elsewhere/ppc-420-qvga.json"
refused 2 "made for another profile named ppc-420-qvga (identity " \
  boot --profile "$work/elsewhere/ppc-420-qvga.json" --image "$image"
grep -qF "than $work/elsewhere/ppc-420-qvga.json (identity " "$work/err" || fail "the refusal does not name the other profile"

# An image recorded by name alone (made before identities) opens with its profile and gains one.
echo ppc-420-qvga >"$image/.cesim-profile"
run boot --image "$image" || fail "an image recorded by name alone"
says "boot 1: profile ppc-420-qvga"
grep -q '^identity ' "$image/.cesim-profile" || fail "the old record did not gain the identity"

# A making cut short (the lock made, \Windows half laid, no record yet) is finished, not refused.
half=$work/half
mkdir -p "$half/Windows" && : >"$half/.cesim-lock" && head -c 1000 "$windows/coredll.dll" >"$half/Windows/coredll.dll"
run boot --image "$half" || fail "a half-made image was not finished"
grep -q "(new, " "$work/out" || fail "a half-made image was not made anew"
cmp -s "$windows/coredll.dll" "$half/Windows/coredll.dll" || fail "the half-laid file was not completed"
[ "$(head -1 "$half/.cesim-profile")" = ppc-421-qvga ] || fail "the finished image records no profile"

# A folder holding something else is not taken over.
mkdir "$work/other" && echo x >"$work/other/file"
run boot --image "$work/other"
[ $? -eq 2 ] || fail "a foreign folder was not refused"
grep -qF "not a device image" "$work/err" || fail "unclear refusal of a foreign folder"
[ ! -e "$work/other/.cesim-lock" ] || fail "the foreign folder was given a lock file"
echo "ok: image reuse"
