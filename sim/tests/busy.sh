#!/usr/bin/env bash
# Device time, not host timing, orders what device threads do: one busy scenario (sim/tests/busy.txt,
# with five programs the shell starts together) run 20 times at once, each run loading the host
# for the others, leaves the same launched.log, the same device log and the same glass every time.
# Usage: busy.sh CESIM BUSY.txt
cesim=$1 busy=$2
source "$(dirname "$0")/common.sh"
runs=20

one_run() {
    local dir=$work/run-$1
    mkdir -p "$dir"
    {
        # The shell starts these together after its start-up folder at each of the two boots, each
        # appending its name.
        local n=90
        for program in PEGHELP.exe IExplore.exe ctlpnl.exe IExplore.exe PEGHELP.exe; do
            echo "reg set HKLM\\Init Launch$n REG_SZ $program"
            n=$((n + 1))
        done
        cat "$busy"
        echo "shot panel $dir/glass.png"
    } >"$dir/busy.txt"
    timeout 170 "$cesim" run --image "$dir/image" "$dir/busy.txt" >"$dir/out" 2>"$dir/err" </dev/null
    echo $? >"$dir/status"
    # The run's own folder and the summary's wall time are the only words that differ by right.
    sed -e "s#$dir##g" -e 's/, wall time [0-9.]* s$//' "$dir/out" >"$dir/log"
}

for i in $(seq 1 $runs); do one_run "$i" & done
wait

first=$work/run-1
for i in $(seq 1 $runs); do
    dir=$work/run-$i
    label="run $i"
    [ "$(cat "$dir/status")" = 0 ] || { cp "$dir/out" "$work/out"; cp "$dir/err" "$work/err"; fail "exited $(cat "$dir/status")"; }
    [ "$(grep -c . "$dir/image/Windows/launched.log")" = 10 ] || fail "launched.log: $(cat "$dir/image/Windows/launched.log")"
    cmp -s "$first/image/Windows/launched.log" "$dir/image/Windows/launched.log" ||
        fail "launched.log differs from run 1: $(tr -d '\r' <"$dir/image/Windows/launched.log" | paste -sd ' ')"
    cmp -s "$first/log" "$dir/log" || fail "device log differs from run 1: $(diff "$first/log" "$dir/log" | head -5)"
    "$cesim" compare "$first/glass.png" "$dir/glass.png" >"$work/out" 2>"$work/err" || fail "glass differs from run 1"
done
echo "ok: $runs runs at once, one launched.log, one device log, one glass"
