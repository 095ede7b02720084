#!/usr/bin/env bash
# `cesim reg ...` on an image that is not running: what it reads, what it writes into the image's
# registry.reg, what a boot then sees, and that failures leave the file as it was.
# Usage: registry_commands.sh CESIM
cesim=$1
source "$(dirname "$0")/common.sh"
image=$work/image

# reg ARGS: runs cesim ARGS on the image; its status is in $status.
reg() {
    run "$@" --image "$image"
}

# A new image answers from the profile's factory registry and a read writes nothing.
reg reg get "$drivers" Display
[ "$status" -eq 0 ] && [ "$(cat "$work/out")" = '"DDI.DLL"' ] || fail "factory Display value"
[ ! -e "$image/registry.reg" ] || fail "a read wrote registry.reg"

# A change is written into the image, each type in its REGEDIT4 form, and read back.
reg reg set 'HKLM\Software\Cesim\Deep\Er' Note REG_SZ 'C:\dir "quoted"' || fail "set REG_SZ"
reg reg set 'HKLM\Software\Cesim' Count REG_DWORD 0x2a || fail "set REG_DWORD"
reg reg set 'HKLM\Software\Cesim' Blob REG_BINARY 01,02,ff || fail "set REG_BINARY"
reg reg set 'HKLM\Software\Cesim' '' REG_SZ default || fail "set the default value"
grep -qF '"Count"=dword:0000002a' "$image/registry.reg" || fail "registry.reg lacks Count"
for check in "Count|dword:0000002a" "Blob|hex:01,02,ff" "|\"default\""; do
    reg reg get 'HKLM\Software\Cesim' "${check%%|*}"
    [ "$status" -eq 0 ] && [ "$(cat "$work/out")" = "${check#*|}" ] || fail "get ${check%%|*}"
done
reg reg get 'HKLM\Software\Cesim\Deep\Er' Note
[ "$(cat "$work/out")" = '"C:\\dir \"quoted\""' ] || fail "REG_SZ with a backslash and quotes"
reg expect reg 'HKLM\Software\Cesim\Deep\Er' Note 'C:\dir "quoted"'
[ "$status" -eq 0 ] || fail "expect reg on the text of a value"

# A value goes alone; a key goes with its sub-tree.
reg reg delete 'HKLM\Software\Cesim' Blob || fail "delete a value"
refused 2 'HKLM\Software\Cesim: no value "Blob"' reg get 'HKLM\Software\Cesim' Blob --image "$image"
reg reg get 'HKLM\Software\Cesim' Count
[ "$status" -eq 0 ] || fail "deleting Blob took Count with it"
reg reg delete 'HKLM\Software\Cesim\Deep' || fail "delete a key"
refused 2 'HKLM\Software\Cesim\Deep\Er: no such key' reg get 'HKLM\Software\Cesim\Deep\Er' Note --image "$image"
refused 1 'expected dword:00000002, got dword:0000002a' expect reg 'HKLM\Software\Cesim' Count dword:00000002 --image "$image"

# Every refusal leaves registry.reg byte for byte as it was.
cp "$image/registry.reg" "$work/before.reg"
refused 2 'REG_FOO: unknown value type' reg set 'HKLM\Software\Cesim' X REG_FOO 1 --image "$image"
refused 2 '"0x1ffffffff": not a 32-bit number' reg set 'HKLM\Software\Cesim' X REG_DWORD 0x1ffffffff --image "$image"
refused 2 'must begin with a predefined key' reg set 'HKXX\Software' X REG_SZ x --image "$image"
refused 2 'HKLM: a predefined key cannot be deleted' reg delete HKLM --image "$image"
refused 2 'HKLM\No\Such: no such key' reg delete 'HKLM\No\Such' --image "$image"
refused 2 'reg set needs KEY VALUE TYPE DATA' reg set 'HKLM\Software\Cesim' X REG_SZ --image "$image"
cmp -s "$image/registry.reg" "$work/before.reg" || fail "a refused change altered registry.reg"

# The export reads back unchanged into another image, through a file and through stdout.
reg reg export || fail "export to stdout"
cp "$work/out" "$work/exported.reg"
reg reg export "$work/written.reg" || fail "export to a file"
cmp -s "$work/exported.reg" "$work/written.reg" || fail "the two exports differ"
cmp -s "$work/exported.reg" "$image/registry.reg" || fail "the export is not what registry.reg holds"
mv "$image" "$work/first"
reg reg import "$work/exported.reg" || fail "import"
reg reg export
cmp -s "$work/out" "$work/exported.reg" || fail "the import did not read back unchanged"

# A registry.reg that cannot be read is named with its line, and stays untouched.
printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n"V"=nonsense\n' >"$image/registry.reg"
cp "$image/registry.reg" "$work/bad.reg"
refused 2 'registry.reg:4:' reg get 'HKLM\A' V --image "$image"
refused 2 'registry.reg:4:' reg set 'HKLM\A' W REG_SZ x --image "$image"
refused 2 'bad.reg:4:' reg import "$work/bad.reg" --image "$image"
refused 2 'absent.reg: cannot read' reg import "$work/absent.reg" --image "$image"
cmp -s "$image/registry.reg" "$work/bad.reg" || fail "a bad registry.reg was changed"
# import is the way back to a good one
reg reg import "$work/exported.reg" || fail "import over a bad registry.reg"
reg reg get 'HKLM\Software\Cesim' Count
[ "$(cat "$work/out")" = dword:0000002a ] || fail "the imported registry"

# What the host wrote is what the booted device reads, and a running device's change is kept.
cat >"$work/boot.txt" <<'EOF'
expect reg HKLM\Software\Cesim Count dword:0000002a
boot
expect reg HKLM\Software\Cesim Count dword:0000002a
reg set HKLM\Software\Cesim Count REG_DWORD 7
reset
expect reg HKLM\Software\Cesim Count dword:00000007
EOF
timeout 50 "$cesim" run --image "$image" "$work/boot.txt" >"$work/out" 2>"$work/err" </dev/null ||
    fail "scenario over the image"
reg reg get 'HKLM\Software\Cesim' Count
[ "$(cat "$work/out")" = dword:00000007 ] || fail "the device's change is not in the image"
echo "ok: registry commands"
