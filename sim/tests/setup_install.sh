#!/usr/bin/env bash
# Installing and removing the product with the device's installer, as a person does: the
# scenarios setup_*.txt run from the source folder (where their fixtures are), checked by what
# they say; the Today item's key (whose name holds quotes) through reg export; the packages the
# installer refuses, each leaving the image as it was.
# Usage: setup_install.sh CESIM SOURCE_DIR BUILD_DIR
cesim=$(realpath "$1") source_dir=$(realpath "$2") build_dir=$(realpath "$3")
source "$(dirname "$0")/common.sh"
cesim_timeout=120
here=$source_dir/sim/tests
cd "$source_dir" || exit 1
today_key='[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Today\Items\"Lumaxis"]'
# the last step's words in order: in_order TEXT...
in_order() {
    local rest text
    rest=$(cat "$work/out")
    for text in "$@"; do
        case $rest in
        *"$text"*) rest=${rest#*"$text"} ;;
        *) fail "stdout lacks, after what came before: $text" ;;
        esac
    done
}

label=round_trip
run run --bare --image "$work/bare" "$here/setup_round_trip.txt" || fail "exit status $status"
in_order "install: message box \"Installation Complete\"" "install: the installer ended with exit code 0" \
    "Lumaxis\\LX Settings.lnk" "gwes: display HLXDDI.dll, 640 x 480" \
    "uninstall: message box \"Warning\"" "uninstall: the device resets" \
    "uninstall: message box \"Uninstall Complete\"" "uninstall: the installer ended with exit code 0" \
    "gwes: display DDI.DLL" "file list \\Windows: "
# After the removal \Windows holds the ROM's files only: those of a new bare image.
sed -n '/^file list \\Windows: /,$p' "$work/out" | grep '^  ' | grep -v '\\$' | sed 's/ [0-9]*$//' >"$work/after"
run run --bare --image "$work/fresh" <(echo boot; echo 'file list \Windows') || fail "a fresh bare image"
grep '^  ' "$work/out" | grep -v '\\$' | sed 's/ [0-9]*$//' >"$work/rom"
diff "$work/rom" "$work/after" >"$work/diff" || { cat "$work/diff"; fail "\\Windows differs from the ROM's"; }
grep -q HLX "$work/rom" && fail "a bare image holds the product"

label=running_screen
run run --image "$work/running" "$here/setup_running_screen.txt" || fail "exit status $status"
in_order "install: message box \"Warning\"" "-> Cancel" "install: the installer ended with exit code 1" \
    "gwes: display DDI.DLL" "gwes: display HLXDDI.dll" "install: message box \"Warning\"" "-> OK" \
    "install: the device resets" "install: message box \"Installation Complete\"" \
    "install: the installer ended with exit code 0"

label=clean_install
run run --image "$work/clean" "$here/setup_clean_install.txt" || fail "exit status $status"
first_box=$(grep -m1 '^install: message box' "$work/out")
[[ $first_box == *'"Installation Complete"'* ]] || fail "a box before Installation Complete: $first_box"
in_order "install: the installer ended with exit code 0" "Landscape 640x480" "hex:" \
    "uninstall: message box \"Uninstall Complete\""
run reg export --image "$work/clean" || fail "reg export"
grep -qiF "$today_key" "$work/out" && fail "the Today item's key outlived the removal"
# Removed by the installer, the product is not laid into the image again at its next refresh.
label=clean_install_refresh
run run --image "$work/clean" <(echo boot; echo 'expect no file \Windows\HLXVideo.dll') || fail "exit status $status"
label=clean_install_today
run run --image "$work/today" <(echo boot; echo install package/Lumaxis.cab) || fail "exit status $status"
run reg export --image "$work/today" || fail "reg export"
grep -A1 -iF "$today_key" "$work/out" | grep -qF '"DLL"="HLXToday.dll"' || fail "no Today item on a Pocket PC"

label=earlier_release
run run --image "$work/earlier" "$here/setup_earlier_release.txt" || fail "exit status $status"

label=old_system
run reg export "$work/old.reg" --profile hpc-30-wide --image "$work/old" || fail "reg export"
printf '%s\n"DLL"="HLXToday.dll"\n\n' "$today_key" >>"$work/old.reg"
run reg import "$work/old.reg" --image "$work/old" || fail "reg import"
run run --image "$work/old" "$here/setup_old_system.txt" || fail "exit status $status"
in_order "install: message box \"Warning\"" "-> Cancel" "install: the installer ended with exit code 1"
run reg export --image "$work/old" || fail "reg export"
grep -qiF "$today_key" "$work/out" && fail "the old system's Today item was not deleted"

# A system without a start-up folder gets the five Programs shortcuts only.
label=no_startup_folder
python3 -c 'import json, sys; p = json.load(open(sys.argv[1])); p["system"]["absent_folders"] = ["startup"]
json.dump(p, open(sys.argv[2], "w"))' "$source_dir/profiles/ppc-421-qvga.json" "$work/ppc-421-no-startup.json" ||
    fail "profile"
run run --profile "$work/ppc-421-no-startup.json" --image "$work/no_startup" \
    <(echo boot; echo install package/Lumaxis.cab; echo 'file list \Windows') || fail "exit status $status"
says "install: the installer ended with exit code 0"
[ "$(grep -c '^  \\Windows\\Start Menu\\Programs\\Lumaxis\\LX .*\.lnk ' "$work/out")" -eq 5 ] ||
    fail "not five Programs shortcuts"
grep -q '^  \\Windows\\StartUp' "$work/out" && fail "a start-up folder"

# Packages the installer refuses before the setup library is asked anything: one box, a nonzero
# exit code, and the image as it was.
mkdir -p "$work/bad"
head -c 100000 "$build_dir/package/Lumaxis.cab" >"$work/bad/truncated.cab"
# A cabinet whose manifest names a file it lacks, and a folder package whose setup library has no
# setup entries.
cp -r "$build_dir/package/Lumaxis" "$work/bad/missing"
printf 'Missing.dll=\\Windows\n' >>"$work/bad/missing/_setup.inf"
(cd "$work/bad/missing" && gcab -c -n -z "$work/bad/missing_file.cab" *) || fail "gcab"
cp -r "$build_dir/package/Lumaxis" "$work/bad/no_entries"
sed -i -e 's/^Setup=.*/Setup=HLXString.dll/' -e '/^HLXString.dll=/d' "$work/bad/no_entries/_setup.inf"
run run --image "$work/refused" <(echo boot) || fail "boot"
snapshot() {
    run run --image "$work/refused" <(echo boot; echo 'file list \'; echo 'reg export') || fail "snapshot"
    # The image's files and registry only: not the device's log, the steps or the run's summary
    # line (its wall time varies).
    grep -v '^device: \|^\[\|^cesim: [0-9]* of [0-9]* steps' "$work/out" >"$work/$1"
}
for package in truncated.cab missing_file.cab no_entries; do
    label=refused_$package
    snapshot before
    run run --image "$work/refused" <(echo boot; echo "install $work/bad/$package") || fail "exit status $status"
    [ "$(grep -c '^install: message box' "$work/out")" -eq 1 ] || fail "not one box"
    says 'install: message box "Installer": The package cannot be installed:'
    says "install: the installer ended with exit code 2"
    snapshot after
    diff "$work/before" "$work/after" >"$work/diff" || { cat "$work/diff"; fail "the image changed"; }
done

label=not_installed
snapshot before
run run --image "$work/refused" <(echo boot; echo 'uninstall "Halvorin Lumaxis 5.02"') || fail "exit status $status"
says 'uninstall: message box "Installer": Halvorin Lumaxis 5.02 is not installed.'
says "uninstall: the installer ended with exit code 3"
snapshot after
diff "$work/before" "$work/after" >"$work/diff" || { cat "$work/diff"; fail "the image changed"; }
echo "ok: installation and removal"
