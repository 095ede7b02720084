#!/usr/bin/env bash
# A game on a 640 x 480 landscape virtual screen (turned 90 degrees, zoom 50 %) on the 240 x 320
# panel, HLXGAPI in place of gx.dll. In virtual mode the frame buffer holds exactly the game's
# picture (made by PICTURE) and the glass is what the engine's reference transfer (ORACLE) makes of
# it; in pass-through under the same driver the glass shows the game's picture in the panel's own
# layout, unturned.
# Usage: gapi_end_to_end.sh CESIM PICTURE ORACLE  (KEEP=1 keeps the pictures in the work folder)
cesim=$1 picture=$2 oracle=$3
source "$(dirname "$0")/common.sh"

same() {
    timeout 50 "$cesim" compare "$1" "$2" >"$work/out" 2>"$work/err" </dev/null || fail "$3"
}

# shoot NAME GAME_WORDS: the landscape device runs the game, held after its first frame.
shoot() {
    cat >"$work/$1.txt" <<SCENARIO
boot
config save-current 240 320 0 16
config set width 640
config set height 480
config set orientation 90
config set zoom 50
config set options 16                  # the on-screen control hidden: the glass is the picture
reg set HKLM\\System\\GDI\\Drivers OldDriverName REG_SZ DDI.DLL
reg set HKLM\\System\\GDI\\Drivers Display REG_SZ HLXDDI.dll
reset
file move \\Windows\\gx.dll \\Windows\\HLXgx.dll
file copy \\Windows\\HLXGAPI.dll \\Windows\\gx.dll
draw test-picture
wait 1000
run \\Windows\\gxgame.exe gx.dll $2 hold
wait 100
shot virtual $work/$1-virtual.png
shot panel $work/$1-panel.png
SCENARIO
    run run --image "$work/$1" "$work/$1.txt" || fail "the $1 scenario failed (status $status)"
}

shoot virtual virtual
timeout 50 "$picture" 640 480 0 "$work/game-640x480.png" || fail "gx_picture failed"
same "$work/virtual-virtual.png" "$work/game-640x480.png" "the virtual screen is not the game's picture"
timeout 50 "$oracle" "$work/virtual-virtual.png" 90 50 "$work/expected-panel.png" || fail "the oracle failed"
same "$work/virtual-panel.png" "$work/expected-panel.png" "the glass is not the reference transfer of the game's frame"

shoot pass ""
timeout 50 "$picture" 240 320 0 "$work/game-240x320.png" || fail "gx_picture failed"
same "$work/pass-panel.png" "$work/game-240x320.png" "in pass-through the glass is not the game's picture, unturned"
echo "ok: the game's frame in the virtual screen, turned and scaled on the glass; raw in pass-through"
