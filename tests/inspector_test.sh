#!/usr/bin/env bash
# The inspector as a user runs it: its reports of the real plugin, --diff,
# and every bad input with its message and exit status.
# Arguments: RUNNER (empty, wine, or a QEMU command line) INSPECTOR PLUGIN CRASH HANG NOENTRY
#            FIXTURES (comma-separated fixture plugins) FAILING_FORK (Linux, native)
set -uo pipefail
runner=$1 inspector=$2 plugin=$3 crash=$4 hang=$5 noentry=$6 fixtures=$7 failing_fork=${8:-}
declare -A fixture
IFS=, read -ra list <<<"$fixtures"
for f in "${list[@]}"; do b=$(basename "$f"); b=${b%.*}; fixture[${b#fixture_}]=$f; done
passed=0 failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # run ARGS...: sets out, err, status
  $runner "$inspector" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
}
check() {  # check NAME CONDITION-COMMAND...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $name" >&2
    echo "  status=$status" >&2; echo "$out" | head -20 | sed 's/^/  out: /' >&2
    echo "$err" | head -10 | sed 's/^/  err: /' >&2; fi
}
has() { grep -qF -- "$1" <<<"$2"; }
count() { grep -cF -- "$1" <<<"$2"; }

# --- the real plugin ---------------------------------------------------------
run --host-version 2021.03 "$plugin"
check "text report exits 0" test "$status" -eq 0
check "text report shows the host" has "host version 2021.03 (IDE)" "$out"
check "text report shows the interface version" has "plugin-interface version 13" "$out"
for c in NSTextQZV NSTextViewQZV NSTextFieldQZV NSSecureTextFieldQZV NSSearchFieldQZV \
         NSLayoutManagerQZV NSTextStorageQZV NSTextContainerQZV NSTextFinderQZV; do
  check "class $c" grep -qE "^Class $c( |$)" <<<"$out"
done
for c in NSTextViewControlQZV NSTextFieldControlQZV NSSecureTextFieldControlQZV NSSearchFieldControlQZV; do
  check "control $c" grep -qE "^Control $c( |$)" <<<"$out"
  check "control Desktop$c" grep -qE "^Control Desktop$c( |$)" <<<"$out"
done
check "modules at 2021.03" has "Module TextFieldNSTextExtensionQZV" "$out"
check "no class extension of TextField at 2021.03" test "$(count "Extends TextField" "$out")" -eq 0

run --host-version 2012.0 "$plugin"
check "class extension at 2012.0" grep -qE "^Extends TextField( |$)" <<<"$out"
check "no modules at 2012.0" test "$(count "Module " "$out")" -eq 0

run --debug "$plugin"
check "--debug writes the start-up line" has "| Loading NSText in Xojo 2021.03 and plugin SDK version 13..." "$out"
run --runtime --debug "$plugin"
check "--runtime: built application, no start-up line" test "$(count "Loading NSText" "$out")" -eq 0
check "--runtime is named" has "(built application)" "$out"

run --format json "$plugin"
check "json exits 0" test "$status" -eq 0
check "json is valid" jq -e '.registered | length > 0' "$work/out" >/dev/null
check "json names the nine classes" test "$(jq '[.registered[] | select(.kind == "class")] | length' "$work/out")" -eq 9
check "json names the eight controls" test "$(jq '[.registered[] | select(.kind == "control")] | length' "$work/out")" -eq 8

run --format markdown "$plugin"
check "markdown is titled by the plugin's name" has "# NSText API reference" "$out"
check "markdown has the classes" has "### NSTextViewQZV" "$out"

run --diff 2021.02 2021.03 "$plugin"
check "diff 2021.02→2021.03 gains the desktop controls" has "+ Control DesktopNSTextViewControlQZV" "$out"
check "diff 2021.02→2021.03 loses nothing" has " 0 lost" "$out"
run --diff 2012.0 2013.0 "$plugin"
check "diff 2012.0→2013.0 gains modules" has "+ Module TextFieldNSTextExtensionQZV" "$out"
check "diff 2012.0→2013.0 loses class extensions" has "- Extends TextField" "$out"

run --draw "$work/draw" "$plugin"
check "draw exits 0" test "$status" -eq 0
check "draw writes an on-screen and an offscreen picture per control" \
  test "$(ls "$work/draw"/*-onscreen.svg | wc -l)-$(ls "$work/draw"/*-offscreen.svg | wc -l)" = 8-8
for which in onscreen offscreen; do
  pic=$(cat "$work/draw/NSTextFieldControlQZV-$which.svg" 2>/dev/null)
  for line in 'x1="0.5" y1="0.5" x2="99.5" y2="0.5"' 'x1="0.5" y1="21.5" x2="99.5" y2="21.5"' \
              'x1="0.5" y1="0.5" x2="0.5" y2="21.5"' 'x1="99.5" y1="0.5" x2="99.5" y2="21.5"' \
              'x1="0.5" y1="0.5" x2="99.5" y2="21.5"' 'x1="0.5" y1="21.5" x2="99.5" y2="0.5"'; do
    check "$which placeholder line $line" has "<line $line" "$pic"
  done
  check "$which placeholder caption" has '<text x="15" y="20"' "$pic"
  check "$which placeholder caption text" has '>NSTextFieldControlQZV</text>' "$pic"
  check "$which placeholder has 100 x 22" has 'width="100" height="22"' "$pic"
done
check "the pictures name their slot" has "drawn by drawOffscreenFunction" \
  "$(cat "$work/draw/NSTextFieldControlQZV-offscreen.svg")"
check "the README's picture is the one the inspector draws" \
  cmp -s "$(dirname "$0")/../docs/NSTextFieldControlQZV-onscreen.svg" \
  "$work/draw/NSTextFieldControlQZV-onscreen.svg"
run --runtime --draw "$work/draw-app" "$plugin"
check "built application: no drawing slot, no picture" \
  test "$(ls "$work/draw-app" | wc -l)-$(grep -cx "NSTextFieldControlQZV: no drawing slot, no picture" <<<"$out")" = 0-1

# --- the records in full, on our own plugin --------------------------------------
run "$plugin"
check "behaviour slots by name" has "' behaviour: 0 initializer, 1 finalizer, 2 redrawFunction, 3 clickFunction" "$out"
check "the handle getter by its name" has "21 handleGetter" "$out"
check "no slot without a name" test "$(grep "' behaviour:" <<<"$out" | grep -cE '[0-9]+ slot')" -eq 0
check "the module flags word at version 13 is noted" has \
  "note: flags word 0x4 is not read: the host reads a module's flags word from record version 14 on" "$out"
check "a direct property's offset as 32 bits" has "Property Handle As Integer    ' flags 0x202, read/write, direct at offset 0" "$out"
run --format json "$plugin"
check "json: controls' palette icons" test "$(jq -c '[.registered[] | select(.kind == "control")][0].paletteIcons | length' "$work/out")" -eq 2
check "json: behaviour slot names" test "$(jq -r '[.registered[] | select(.kind == "control")][0].behaviourSlotNames[7]' "$work/out")" = handleGetter
check "json: a class's forSystemUse and version" test "$(jq -c '.registered[] | select(.name == "NSLayoutManagerQZV") | [.version, .forSystemUse, .constructor, .destructor]' "$work/out")" = '[13,48,"null","set"]'
check "json: Handle is direct at 0, no padding" test "$(jq -c '.registered[] | select(.name == "NSLayoutManagerQZV") | .members[0] | [.getter, .setter, .param, .paramPadding]' "$work/out")" = '["direct","direct",0,0]'
check "json: nothing missing" test "$(jq -c '.missing' "$work/out")" = '[]'

# --- fixture plugins, one per behaviour --------------------------------------------
f=${fixture[shapes]}
run --draw "$work/shapes" "$f"
check "shapes: exit 0" test "$status" -eq 0
pic=$(cat "$work/shapes/ShapesControl-onscreen.svg" 2>/dev/null)
check "shapes: FillRect in DrawingColor" has '<rect x="2" y="3" width="20" height="10" fill="#00FF00"/>' "$pic"
check "shapes: DrawRect over Width x Height with PenSize 2 in ForeColor" has \
  '<rect x="1" y="1" width="58" height="28" fill="none" stroke="#0000FF" stroke-width="2"/>' "$pic"
check "shapes: DrawOval by a declaration in other case and names" has \
  '<ellipse cx="40" cy="13" rx="9" ry="7" fill="none" stroke="#0000FF" stroke-width="2"/>' "$pic"
check "shapes: DrawString method" has '<text x="4" y="26" font-family="System, sans-serif" font-size="12" fill="#0000FF" data-wrap-width="0">Shapes</text>' "$pic"
check "shapes: nothing missing" has "asked for and missing in the host: 0" "$out"
check "shapes: no offscreen picture without the slot" test ! -e "$work/shapes/ShapesControl-offscreen.svg"
run --format json --draw "$work/shapes-json" "$f"
check "shapes json: one on-screen picture, nothing missing while drawing" \
  test "$(jq -c '[[.pictures[] | select(.file | endswith(".svg")) | .slot], .missingWhileDrawing, .failure]' "$work/out")" = '[["redrawFunction"],[],null]'

f=${fixture[missing]}
run --draw "$work/missing" "$f"
check "missing: exit 0" test "$status" -eq 0
check "missing: an entry point asked twice" has "  entry point REALFrobnicate, asked 2 times" "$out"
check "missing: an entry point asked once" has "  entry point REALFrobnicateMore, asked once" "$out"
check "missing: a database engine is recorded" has "  database engine FixtureDatabase (REALRegisterDBEngine)" "$out"
check "missing: a graphics method while drawing" has "  graphics method FillPolygon(points() As Integer), asked once" "$out"
check "missing: a graphics property while drawing" has "  graphics property AntiAlias, asked once" "$out"
check "missing: an entry point while drawing" has "  entry point REALGraphicsContextFrobnicate, asked once" "$out"
run --format json --draw "$work/missing-json" "$f"
check "missing json: start-up" test "$(jq -c '[.missing[] | [.name, .count]]' "$work/out")" = '[["REALFrobnicate",2],["REALFrobnicateMore",1]]'
check "missing json: other registrations" test "$(jq -c '.otherRegistrations' "$work/out")" = \
  '[{"kind":"database engine","entry":"REALRegisterDBEngine","name":"FixtureDatabase"}]'
check "missing json: while drawing" test "$(jq -c '[.missingWhileDrawing[] | .kind]' "$work/out")" = \
  '["graphics method","graphics property","entry point"]'
run --format markdown "$f"
check "missing markdown: listed" has '- entry point `REALFrobnicate`, asked 2 times' "$out"
check "markdown is titled by the fixture's name" has "# fixture_missing API reference" "$out"

f=${fixture[crash_redraw]}
run --draw "$work/crash-redraw" "$f"
check "crash in redraw: status 3" test "$status" -eq 3
check "crash in redraw: the report first" has "Control CrashingControl" "$out"
check "crash in redraw: the missing method before it" has "  graphics method DrawPolygon(points() As Integer), asked once" "$out"
check "crash in redraw: the step and control named" grep -qE \
  "the plugin crashed: (signal 11 \(Segmentation fault\)|access violation \(0xC0000005\)) in the on-screen drawing \(redrawFunction\) of control CrashingControl" <<<"$err"
check "crash in redraw: not called start-up" test "$(count "start-up" "$err")" -eq 0
run --format json --draw "$work/crash-redraw-json" "$f"
check "crash in redraw json: status 3, valid, with the failure" \
  test "$status-$(jq -c '[.failure.step, .failure.control, .missingWhileDrawing[0].name, (.registered | length)]' "$work/out")" = \
  '3-["on-screen drawing (redrawFunction)","CrashingControl","DrawPolygon(points() As Integer)",1]'
run "$f"
check "crash in redraw: without --draw the report is whole" test "$status" -eq 0

f=${fixture[crash_init]}
run --draw "$work/crash-init" "$f"
check "crash in initializer: status 3, step named" test "$status-$(count "in the initializer of control WidgetControl" "$err")" = 3-1
check "crash in initializer: the report first" has "Control WidgetControl" "$out"
check "crash in initializer: no picture" test "$(ls "$work/crash-init" | wc -l)" -eq 0
run --format json --draw "$work/crash-init-json" "$f"
check "crash in initializer json" test "$(jq -r '.failure.step' "$work/out")" = initializer

f=${fixture[offscreen]}
run --draw "$work/offscreen" "$f"
check "offscreen only: exit 0, one picture" test "$status-$(ls "$work/offscreen"/*.svg | wc -l)" = 0-1
check "offscreen only: FillOval in ForeColor" has '<ellipse cx="30" cy="15" rx="20" ry="10" fill="#FF0000"/>' \
  "$(cat "$work/offscreen/OffscreenControl-offscreen.svg" 2>/dev/null)"
check "offscreen only: the slot named" has "' behaviour: 12 drawOffscreenFunction" "$out"
run --format json --draw "$work/offscreen-json" "$f"
check "offscreen only json" test "$(jq -r '.pictures[0].slot' "$work/out")" = drawOffscreenFunction

f=${fixture[records]}
# A property's param is followed by a padding word on 64-bit targets only.
case $(od -An -tx1 -N5 "$f" | tr -d ' ') in
  7f454c4601) padding= paddingWord=0 ;;                            # ELF32
  7f454c4602) padding="padding after param 0xDEADBEEF, " paddingWord=3735928559 ;;  # ELF64
  *) case $(od -An -tx2 -j$(( $(od -An -tu4 -j60 -N4 "$f") + 4 )) -N2 "$f" | tr -d ' ') in
       014c) padding= paddingWord=0 ;;                             # PE i386
       *) padding="padding after param 0xDEADBEEF, " paddingWord=3735928559 ;;
     esac ;;
esac
run "$f"
for text in "Class RecordsClass    ' version 13, flags 0x200, instance data 16 bytes at offset 48, constructor set, destructor null" \
            "  ' interfaces \"Comparable, Printable\"" "  ' attributes Deprecated = \"use NewClass\"" \
            "  ' not read: 2 delegates" \
            "  Property Size As Integer    ' flags 0x202, read-only, param 7, ${padding}group \"Behavior\", choices \"Small\", \"Large\", hidden, attributes Description = \"kept for old projects\"" \
            "  Sub Reset()    ' flags 0x200, no function" \
            "  Enum Colours As Integer    ' flags 0x4, attributes Flags = \"true\"" "    Green = 2"; do
  check "records: $text" has "$text" "$out"
done
run --format json "$f"
check "records json: the property in full" test "$(jq -c '.registered[0].members[0] | [.getter, .setter, .param, .paramPadding, .group, .editor, .enumEntries, .hidden, (.attributes | length)]' "$work/out")" = \
  '["set","null",7,'$paddingWord',"Behavior",false,["Small","Large"],true,2]'
check "records json: the class in full" test "$(jq -c '.registered[0] | [.version, .interfaces, .delegateCount, .constructor, .destructor, .attributes[0].name, .enums[0].fields, .members[1].function]' "$work/out")" = \
  '[13,"Comparable, Printable",2,"set","null","Deprecated",["Red","Green = 2","Blue"],"null"]'

f=${fixture[module13]}
run "$f"
check "module 13: the flags word noted" has "note: flags word 0x4 is not read: the host reads a module's flags word from record version 14 on, and this record has version 13" "$out"
check "module 13: one note only (not for version 14)" test "$(count "note: flags word" "$out")" -eq 1
check "module 13: structures counted" has "' not read: 1 structures" "$out"
run --format json "$f"
check "module 13 json" test "$(jq -c '[.registered[] | [.name, .version, (.notes | length), .structureCount]]' "$work/out")" = \
  '[["OldModule",13,1,1],["NewModule",14,0,1]]'


# --- bad input -----------------------------------------------------------------
run "$work/does-not-exist.dll"
check "missing file: status 2" test "$status" -eq 2
check "missing file: message" has "does-not-exist.dll: no such file" "$err"
echo "not a library" >"$work/text.bin"
run "$work/text.bin"
check "not a library: status 2" test "$status" -eq 2
check "not a library: message" has "text.bin: not a loadable library" "$err"
run "$noentry"
check "no REALPluginMain: status 2" test "$status" -eq 2
check "no REALPluginMain: message" has "has no REALPluginMain" "$err"
run "$crash"
check "crash: status 3" test "$status" -eq 3
check "crash: reported" has "start-up crashed" "$err"
check "crash: lines before it" has "| about to crash" "$err"
run --timeout 3 "$hang"
check "hang: status 3" test "$status" -eq 3
check "hang: reported" has "did not finish within 3 s" "$err"
check "hang: lines before it" has "| about to hang" "$err"
run --frobnicate "$plugin"
check "unknown option: status 2" test "$status" -eq 2
check "unknown option: usage" has "usage: inspector" "$err"
run --host-version 20x1 "$plugin"
check "malformed version: status 2" test "$status" -eq 2
run
check "no plugin: status 2" test "$status" -eq 2
# The real plugin with its header's machine field set to another architecture.
foreign=$work/foreign.${plugin##*.}
cp "$plugin" "$foreign"
case $plugin in
  *.dll) at=$(( $(od -An -tu4 -j60 -N4 "$plugin") + 4 )) ;;
  *) at=18 ;;
esac
mine=$(od -An -tx2 -j"$at" -N2 "$plugin" | tr -d ' ')
case $plugin:$mine in
  *.dll:aa64) patch='\144\206' name=x86-64 ;;           # PE 0x8664
  *.dll:*) patch='\144\252' name=AArch64 ;;             # PE 0xAA64
  *:00b7) patch='\076\000' name=x86-64 ;;               # EM_X86_64
  *) patch='\267\000' name=AArch64 ;;                   # EM_AARCH64
esac
printf "$patch" | dd of="$foreign" bs=1 seek="$at" conv=notrunc status=none
NSTEXT_INSPECTORS= run "$foreign"
check "other architecture: status 2" test "$status" -eq 2
check "other architecture: one message" test "$(grep -c . <<<"$err")" -eq 1
check "other architecture: names it" has "a library for $name; this inspector is built for" "$err"

# A real plugin of another architecture goes to the inspector built for it,
# under its emulator; without the emulator, the one message again.
builds=$(dirname "$inspector")/..
if [ -z "$runner" ] && [ "$(uname -m)" = x86_64 ] && [ -x "$builds/linux-arm64/inspector" ] &&
   [ -f "$builds/linux-arm64/NSText.so" ] && command -v qemu-aarch64 >/dev/null; then
  run --format json "$builds/linux-arm64/NSText.so"
  check "arm64 plugin: reported by the arm64 inspector under QEMU" \
    test "$status-$(jq '.registered | length' <<<"$out")" = 0-26
  env PATH=/nonexistent NSTEXT_INSPECTORS="$builds/linux-arm64/inspector" \
    "$inspector" "$builds/linux-arm64/NSText.so" >"$work/out" 2>"$work/err"
  status=$? out=$(cat "$work/out") err=$(cat "$work/err")
  check "arm64 plugin, no emulator: status 2 and the message" \
    test "$status-$(grep -c 'a library for AArch64; this inspector is built for' <<<"$err")" = 2-1
else
  echo "note: no arm64 build or qemu-aarch64 here; the foreign-plugin run is not tried"
fi

case $inspector in
  *.exe) windows=1 ;;
  *) windows= ;;
esac
if [ -n "$failing_fork" ]; then
  # A child that cannot be created: the system's message and status 3, never a report.
  asan=${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}verify_asan_link_order=0
  out=$(ASAN_OPTIONS=$asan LD_PRELOAD=$failing_fork "$inspector" "$plugin" 2>"$work/err"); status=$?; err=$(cat "$work/err")
  check "fork fails: status 3" test "$status" -eq 3
  check "fork fails: the system's message" has "inspector: cannot create the child process: Resource temporarily unavailable" "$err"
  check "fork fails: no report" test -z "$out"
  out=$(ASAN_OPTIONS=$asan LD_PRELOAD=$failing_fork "$inspector" --diff 2021.02 2021.03 "$plugin" 2>"$work/err"); status=$?; err=$(cat "$work/err")
  check "fork fails: --diff status 3 and no count" test "$status-$(count "gained" "$out")" = 3-0
fi
if [ -z "$windows" ]; then
  other=${plugin%.so}.dll
  printf 'MZ' >"$work/fake.dll"
  run "$work/fake.dll"
  check "dll on Linux: status 2" test "$status" -eq 2
  check "dll on Linux: says use Wine" has "use the Windows build of the inspector under Wine" "$err"
else
  # Arguments reach the child process as given: a plugin path with spaces, a
  # directory ending in a backslash, and one holding quotes after backslashes.
  mkdir -p "$work/dir with spaces"
  cp "$plugin" "$work/dir with spaces/NSText.dll"
  windows_work="Z:${work//\//\\}"
  run --draw "$windows_work\\pictures, spaced\\" "$work/dir with spaces/NSText.dll"
  check "windows quoting: a trailing backslash and spaces" \
    test "$status-$(ls "$work/pictures, spaced"/*.svg 2>/dev/null | wc -l)" = 0-16
  quoted="$windows_work\\say \\\"hi\\\" \\"
  run --draw "$quoted" "$work/dir with spaces/NSText.dll"
  check "windows quoting: quotes after backslashes reach the child unchanged" \
    has "cannot create the directory $quoted:" "$err"
  printf '\177ELF\002\001\001\000\000\000\000\000\000\000\000\000\003\000\076\000' >"$work/fake.so"
  run "$work/fake.so"
  check "so on Windows: status 2" test "$status" -eq 2
  check "so on Windows: says use Linux" has "use the Linux build" "$err"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
