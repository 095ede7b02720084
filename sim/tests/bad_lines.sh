#!/usr/bin/env bash
# Every verb's bad lines, each the last line of a small scenario: cesim exits 2 and says only
# "FILE:LINE: reason" (after "cesim: " when the file is refused whole), whether the parser refuses the line before anything runs or the step
# refuses it as it runs. Lines of a case are separated by " ; ".
# Usage: bad_lines.sh CESIM
cesim=$1
source "$(dirname "$0")/common.sh"

cases=(
    # The language itself.
    'tapp 1 2|unknown verb "tapp"'
    '"boot"|unknown verb "boot"'
    'tap "1 2|unterminated quote'
    'wait 5|wait needs a booted device (add a boot step before it)'
    'boot ; wait 10 ; boot|boot: the device is already running'
    'boot ; reg import somewhere.reg|reg import: the device is already running'
    # Arguments the parser checks, for each verb.
    'boot x|boot takes no arguments'
    'boot ; reset x|reset takes no arguments'
    'boot ; wait|wait needs MS'
    'boot ; wait -5|wait: expected a number (decimal or 0x hex), not "-5"'
    'boot ; wait soon|wait: expected a number (decimal or 0x hex), not "soon"'
    'boot ; expect module|expect module needs NAME'
    'boot ; expect display|expect display needs DRIVER'
    'boot ; expect window|expect window needs PATH [TITLE]'
    'boot ; expect window a b c|expect window takes only PATH [TITLE]'
    'boot ; expect window "A\\B"|expect window: "A\\B" is not a class path (CLASS\CLASS..., no empty parts)'
    'boot ; expect window HHTaskBar --rect 1 2 3|expect window: --rect takes four numbers, LEFT TOP RIGHT BOTTOM'
    'boot ; expect text HHTaskBar|expect text needs PATH TEXT'
    'boot ; click window "DesktopExplorerWindow\Worker\Nothing"|click window: no visible window DesktopExplorerWindow\Worker\Nothing; the nearest, Worker, has children Worker'
    'boot ; options set today-item 2|options set: today-item is 0 or 1, not 2'
    'boot ; options set colour 1|options set: FIELD is one of today-item, status-icon, pan-delay, pan-step, edge-scroll-delay, edge-scroll-step, not "colour"'
    'boot ; tap 1|tap needs X Y'
    'boot ; press 1 two|press: expected a number (decimal or 0x hex), not "two"'
    'boot ; move 1|move needs X Y'
    'boot ; release now|release takes no arguments'
    'boot ; drag 1 2 3|drag needs X1 Y1 X2 Y2 [MS]'
    'boot ; key|key needs NAME [down|up]'
    'boot ; mouse 1|mouse needs DX DY'
    'boot ; calibrate 5|calibrate takes no arguments'
    'boot ; deliveries all|deliveries takes no arguments'
    'boot ; cursor 1|cursor needs X Y'
    'boot ; draw test-picture big|draw test-picture takes no arguments'
    'boot ; shot panel|shot panel needs FILE.png [--scale N] [--caption TEXT]'
    'boot ; shot panel a.png --scale|shot panel: --scale needs a number'
    'boot ; shot panel a.png --scale 2 3|shot panel: --scale takes one number, not "3"'
    'boot ; shot panel a.png --zoom 2|shot panel has no flag --zoom'
    'boot ; shot virtual a.png --scale 2 --scale 3|shot virtual: --scale given twice'
    'sheet|sheet needs FILE.png [--columns N]'
    'boot ; pixel panel 1|pixel panel needs X Y'
    'boot ; expect pixel panel 1 2 0x1234567|expect pixel panel: expected a colour 0xRRGGBB, not "0x1234567"'
    'boot ; expect pixel panel 0 0 red|expect pixel panel: expected a colour 0xRRGGBB, not "red"'
    'reg get K|reg get needs KEY VALUE'
    'reg set K V REG_SZ|reg set needs KEY VALUE TYPE DATA'
    'reg delete|reg delete needs KEY [VALUE]'
    'reg export a b|reg export takes only [FILE]'
    'reg import|reg import needs FILE'
    'expect reg K V|expect reg needs KEY VALUE DATA'
    'boot ; config save-current 240 320 0|config save-current needs WIDTH HEIGHT ORIENTATION BPP'
    'boot ; config list all|config list takes no arguments'
    'boot ; config show a b|config show takes only [NAME]'
    'boot ; config save|config save needs NAME'
    'boot ; config create-samples now|config create-samples takes no arguments'
    'boot ; config apply|config apply needs NAME [--scheme SCHEME] [--answer OK|Cancel|Yes|No ...]'
    'boot ; config set width|config set needs FIELD VALUE'
    'answer msgbox|answer msgbox needs OK|Cancel|Yes|No'
    'answer menu|answer menu needs CAPTION/CAPTION'
    'answer menu File Open|answer menu takes only CAPTION/CAPTION'
    'boot ; escape|escape needs CODE [--in WORDS...] [--out BYTES]'
    'boot ; expect escape 6301|expect escape needs "= VALUE" at the end'
    'run \Windows\menuprobe.exe|run needs a booted device (add a boot step before it)'
    'boot ; run|run needs PROGRAM [ARGS...]'
    'boot ; run p 1 2 3 4 5 6 7 8 9|run takes only PROGRAM [ARGS...]'
    # Steps that refuse what they are asked as they run (the device boots first).
    'answer msgbox Maybe|answer msgbox: OK, Cancel, Yes or No, not "Maybe"'
    'answer menu File//Open|answer menu: the captions from the menu to the item, as File/Open, not "File//Open"'
    'answer menu /File|answer menu: the captions from the menu to the item, as File/Open, not "/File"'
    'boot ; run \Windows\absent.exe|run: cannot start \Windows\absent.exe: the image has no such file'
    'boot ; run \Nowhere\menuprobe.exe|run: cannot start \Nowhere\menuprobe.exe: the image has no such file'
    'answer menu --open now|answer menu --open takes no arguments'
    'boot ; pick menu|pick menu needs CAPTION/CAPTION'
    'boot ; pick menu Tools|pick menu: no pop-up menu is open (answer menu --open keeps the next one on the glass)'
    'boot ; answer menu --open ; run \Windows\menuprobe.exe 3 4 ; pick menu Zip|pick menu: no "Zip" in the menu; it holds: File, Tools, Help'
    'boot ; answer menu --open ; run \Windows\menuprobe.exe 3 4 ; pick menu tools/Nope|pick menu: no "Nope" in "tools"; it holds: Options, Locked'
    'boot ; answer menu --open ; run \Windows\menuprobe.exe 3 4 ; pick menu Help/More|pick menu: "Help" opens no sub-menu; the menu there holds: File, Tools, Help'
    'boot ; answer menu --open ; run \Windows\menuprobe.exe 3 4 ; pick menu Tools/Locked|pick menu: "Locked" is grey and cannot be picked'
    'boot ; answer menu --open ; run \Windows\menuprobe.exe 3 4 ; pick menu File//Open|pick menu: the captions from the menu to the item, as File/Open, not "File//Open"'
    'boot ; answer menu --open ; run \Windows\HLXMenu.exe ; pick menu Zoom/33%|pick menu: no "33%" in "Zoom"; it holds: Zoom at next tap, -, Stretch to screen, Fit width, Fit height, 50%, 75%, 100%, 125%, 150%, 200%'
    'expect menu File|expect menu: PATH and one of checked|unchecked|grey|present|missing, or PATH --items "A,-,B"'
    'expect menu File present --items A|expect menu: PATH and one of checked|unchecked|grey|present|missing, or PATH --items "A,-,B"'
    'expect menu File sunny|expect menu: no state "sunny"; one of checked|unchecked|grey|present|missing'
    'boot ; run \Windows\HLXString.dll|run: cannot start \Windows\HLXString.dll: the file is not a program'
    'boot ; file copy \..\etc\passwd \Windows\x|file copy: \..\etc\passwd is outside the image (a device path begins with \)'
    'boot ; file move Windows\gx.dll \Windows\x|file move: Windows\gx.dll is outside the image (a device path begins with \)'
    'boot ; file copy \Windows\gx.dll \Windows\..\..\x|file copy: \Windows\..\..\x is outside the image (a device path begins with \)'
    'boot ; file move \Windows\absent.dll \Windows\x.dll|file move: \Windows\absent.dll: no such file'
    'boot ; file delete \Windows\absent.dll|file delete: \Windows\absent.dll: no such file'
    'boot ; file copy \Windows\gx.dll|file copy needs SRC DST'
    'boot ; expect escape-sent x|expect escape-sent: CODE is a number (decimal or 0x hex), not "x"'
    'boot ; key hyper|key: "hyper" is no key (left, up, return, a letter, a digit, ...)'
    'boot ; tap 240 10|tap: (240, 10) is outside the glass of 240 x 320'
    'boot ; move 10 10|move: the stylus is not on the glass (press first)'
    'boot ; pixel panel 239 0 ; pixel panel 240 0|pixel panel: (240, 0) is outside the glass of 240 x 320'
    'boot ; shot panel /nonexistent-folder/panel.png|/nonexistent-folder/panel.png: cannot write the picture (No such file or directory)'
    'boot ; reg set HKLM\Software\Cesim Value REG_FOO 1|REG_FOO: unknown value type'
    'boot ; config save-current 240 320 45 16|config save-current: ORIENTATION must be 0, 90, 180 or 270, not 45'
    'boot ; config show|config show: no configuration stored'
    'boot ; config show Nothing|config show: there is no configuration "Nothing"'
    'boot ; config set size 5|config set: FIELD is width, height, orientation, bpp, zoom, zoom-x, zoom-y, today-zoom, dpi, darken, panel or options, not "size"'
    'boot ; config set zoom-x abc|config set: expected a number (decimal or 0x hex), not "abc"'
    'boot ; config set zoom-y 0|config set: 0 is not a value for zoom-y'
    'boot ; expect config current|expect config needs NAME FIELD VALUE'
    'boot ; expect config current size 5|expect config: FIELD is width, height, orientation, bpp, zoom, zoom-x, zoom-y, today-zoom, dpi, darken, panel or options, not "size"'
    'boot ; scheme show Gone|scheme show: there is no scheme "Gone"'
    'boot ; scheme apply Gone --answer OK|scheme apply: there is no scheme "Gone"'
    'boot ; scheme colour Gone 2 0x112233|scheme colour: there is no scheme "Gone"'
    'boot ; scheme save Mine --from Gone|scheme save: there is no scheme "Gone"'
    'boot ; scheme save default|scheme save: "default" names the current or the default scheme'
    'boot ; scheme save Mine ; scheme colour Mine 29 0x112233|scheme colour: this system has 29 colours, 0 to 28'
    'boot ; scheme font Mine menu Sans 12|scheme font: system, popup or bar, not "menu"'
    'boot ; scheme save Mine ; scheme font Mine bar "A face name that is far too long for it" 12|scheme font: a face name of 1 to 31 characters'
    'boot ; config apply disable --scheme Gone|config apply: there is no scheme "Gone"'
    'boot ; config apply Nothing --scheme default|config apply: there is no configuration "Nothing"'
    'boot ; expect syscolor 29 0x000000|expect syscolor: the system has no colour 29'
)

for row in "${cases[@]}"; do
    lines=${row%%|*} reason=${row#*|}
    label=$lines
    scenario=$work/case.txt
    printf '%s\n' "${lines// ; /$'\n'}" >"$scenario"
    line=$(wc -l <"$scenario")
    run run --image "$work/image" "$scenario"
    [ "$status" -eq 2 ] || fail "exit status $status, expected 2"
    err=$(cat "$work/err")
    [ "${err#cesim: }" = "$scenario:$line: $reason" ] ||
        fail "stderr is not: $scenario:$line: $reason"
    rm -rf "$work/image"
done
echo "ok: every bad line refused"
