#!/usr/bin/env bash
# Links planted in an image never take cesim outside it: each is refused naming it (or, for a
# temporary file's name, removed), and what it points at stays as it was. Usage: image_links.sh CESIM
cesim=$1
source "$(dirname "$0")/common.sh"
image=$work/image
outside=$work/outside
probe=(reg get 'HKLM\Ident' Name --image "$image")

run "${probe[@]}" || fail "making the image"
# LINK|TARGET|STATUS|TEXT: TARGET (file or dir/) is made outside, the image's LINK points at it
# (whatever was there set aside), and cesim must exit with STATUS saying TEXT.
cases=(
  "Windows/DDI.DLL.cesim-new|file|0|PocketPC"
  "Windows/coredll.dll|file|2|$image/Windows/coredll.dll: is a symbolic link; the image's files must lie inside it"
  "Windows|dir/|2|$image/Windows: is a symbolic link"
  "My Documents|dir/|2|$image/My Documents: is a symbolic link"
  ".cesim-profile|file|2|$image/.cesim-profile: is a symbolic link"
  ".cesim-lock|file|2|$image/.cesim-lock: is a symbolic link"
  "registry.reg|file|2|$image/registry.reg: is a symbolic link"
)
for row in "${cases[@]}"; do
  IFS='|' read -r link target want text <<<"$row"
  label=$link
  rm -rf "$outside" && mkdir -p "$outside/dir"
  printf 'secret outside\n' >"$outside/file"
  echo stale >>"$image/Windows/DDI.DLL" # so that each run lays DDI.DLL anew
  [ -e "$image/$link" ] && mv "$image/$link" "$work/aside"
  ln -s "$outside/$target" "$image/$link"
  if [ "$want" -eq 0 ]; then
    run "${probe[@]}" || fail "exited $status"
    says "$text"
  else
    refused "$want" "$text" "${probe[@]}"
  fi
  grep -qF secret "$work/out" "$work/err" && fail "cesim showed what the link points at"
  [ "$(cat "$outside/file")" = "secret outside" ] || fail "the file outside was changed"
  [ -z "$(ls -A "$outside/dir")" ] || fail "files were put outside the image"
  rm -f "$image/$link"
  [ -e "$work/aside" ] && mv "$work/aside" "$image/$link"
done
label=
run "${probe[@]}" || fail "the image, its links gone"
echo "ok: image links"
