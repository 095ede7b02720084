#!/usr/bin/env bash
# Runs killed (SIGKILL, by their pid) at random moments while they change an image's registry,
# reset a device that changed it, and make a new image: every image boots afterwards and its
# registry holds either the old value or the new one. Usage: image_kills.sh CESIM [KILLS]
cesim=$1 wanted=${2:-200}
source "$(dirname "$0")/common.sh"
key='HKLM\Kill'
kinds=(registry reset creation)

# One run of KIND on IMAGE, the counter set to NEW, as the words of its command.
command_of() {
  case $1 in
  registry | creation) echo reg set "$key" Counter REG_SZ "$3" --image "$2" ;;
  reset)
    printf 'boot\nreg set %s Counter REG_SZ %s\nreset\n' "$key" "$3" >"$work/$3.txt"
    echo run --no-shell --image "$2" "$work/$3.txt"
    ;;
  esac
}
# Boots IMAGE and reads its counter into $value ("" when it has none); fails when it cannot.
counter() {
  printf 'boot\nreg get %s Counter\n' "$key" >"$work/$lane-check.txt"
  timeout 50 "$cesim" run --no-shell --image "$1" "$work/$lane-check.txt" >"$work/$lane.out" 2>"$work/$lane.err" </dev/null
  local status=$?
  value=$(grep '^"' "$work/$lane.out" | tr -d '"')
  [ $status -eq 0 ] && return
  grep -q "boot 1 complete" "$work/$lane.out" && grep -qE "no such key|no value" "$work/$lane.err" && return
  cp "$work/$lane.out" "$work/out" && cp "$work/$lane.err" "$work/err"
  fail "$1: unusable (status $status)"
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# KIND's runs, each killed at a random moment of the time an undisturbed one takes, until KILLS
# of them died by the kill; its figures go to $work/KIND.figures.
lane() {
  local kind=$1 want=$2 image=$work/$1 start window kills=0 runs=0 old pid status
  lane=$kind
  # The shortest of three undisturbed runs: later runs find the build's files in the cache.
  window=1000
  for _ in 1 2 3; do
    [ "$kind" = creation ] && rm -rf "$image"
    start=$(now_ms)
    "$cesim" $(command_of "$kind" "$image" v0) >/dev/null 2>&1 </dev/null || fail "$kind: an undisturbed run"
    start=$(($(now_ms) - start + 1))
    [ $start -lt $window ] && window=$start
  done
  old=v0
  while [ $kills -lt "$want" ]; do
    runs=$((runs + 1))
    [ $runs -le $((want * 20)) ] || fail "$kind: only $kills of $runs runs were killed before they ended"
    label="$kind, run $runs"
    if [ "$kind" = creation ]; then
      rm -rf "$image"
      old=
    fi
    "$cesim" $(command_of "$kind" "$image" "v$runs") >/dev/null 2>&1 </dev/null &
    pid=$!
    sleep "$(printf '0.%03d' $((RANDOM % window)))"
    kill -KILL $pid 2>/dev/null
    { wait $pid; } 2>/dev/null
    status=$?
    case $status in
    137) kills=$((kills + 1)) ;;
    0) ;;
    *) fail "exited $status" ;;
    esac
    counter "$image"
    [ "$value" = "$old" ] || [ "$value" = "v$runs" ] || fail "counter \"$value\", neither the old \"$old\" nor v$runs"
    old=$value
  done
  echo "$kills $runs" >"$work/$kind.figures"
}

pids=()
for i in "${!kinds[@]}"; do
  lane "${kinds[$i]}" $(((wanted + i) / ${#kinds[@]})) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || exit 1; done
total=0 runs=0 figures=
for kind in "${kinds[@]}"; do
  read -r k r <"$work/$kind.figures"
  total=$((total + k)) runs=$((runs + r)) figures+="${figures:+, }$k of $r $kind runs"
done
echo "ok: $total kills survived in $runs runs ($figures)"
