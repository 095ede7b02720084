#!/usr/bin/env bash
# Eight runs at once on one image: each either succeeds, its change kept, or is refused with
# status 2 because another holds the image; the registry stays whole and holds exactly the
# changes of the runs that succeeded. A lock held by another program refuses a run as well.
# Usage: image_shared.sh CESIM
cesim=$1
source "$(dirname "$0")/common.sh"
image=$work/image
key='HKLM\Shared'

run reg set "$key" Start REG_SZ 0 --image "$image" || fail "making the image"

exec 9<"$image/.cesim-lock"
flock -n 9 || fail "cannot lock the image from the test"
refused 2 "$image: in use by another cesim run" reg get "$key" Start --image "$image"
exec 9<&-

rounds=5 runners=8
successes=0 refusals=0
for round in $(seq $rounds); do
  pids=()
  for i in $(seq $runners); do
    name=R$round-$i
    # Half change the image's file without booting, half change a booted device's registry.
    if [ $((i % 2)) -eq 0 ]; then
      printf 'boot\nreg set %s %s REG_SZ %s\n' "$key" "$name" "$name" >"$work/$name.txt"
      "$cesim" run --no-shell --image "$image" "$work/$name.txt" >"$work/$name.out" 2>"$work/$name.err" </dev/null &
    else
      "$cesim" reg set "$key" "$name" REG_SZ "$name" --image "$image" >"$work/$name.out" 2>"$work/$name.err" </dev/null &
    fi
    pids+=($!)
  done
  for i in $(seq $runners); do
    name=R$round-$i
    wait "${pids[$((i - 1))]}"
    st=$?
    if [ $st -eq 0 ]; then
      successes=$((successes + 1))
      echo "$name" >>"$work/kept"
    elif [ $st -eq 2 ] && [ "$(cat "$work/$name.err")" = "cesim: $image: in use by another cesim run (one run at a time on an image)" ]; then
      refusals=$((refusals + 1))
    else
      label=$name
      cp "$work/$name.out" "$work/out" && cp "$work/$name.err" "$work/err"
      fail "neither a success nor a clear refusal (status $st)"
    fi
  done
done
[ $successes -ge $rounds ] || fail "fewer than one success a round ($successes)"

run reg export --image "$image" || fail "the registry after the runs"
grep -o '"R[0-9]*-[0-9]*"=' "$work/out" | tr -d '"=' | sort >"$work/present"
sort "$work/kept" | diff - "$work/present" >"$work/diff" || fail "kept changes differ: $(cat "$work/diff")"
echo "ok: $((rounds * runners)) runs at once, $successes succeeded, $refusals refused"
