#!/usr/bin/env bash
# The inspector as a user runs it: its reports of the real plugin, --diff,
# fixture plugins of our own (one per case, each in text and JSON), hostile
# plugins and files, and every bad input with its message and exit status.
# Every run has a private TMPDIR, which must be empty after it, whatever the
# plugin did.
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
case $inspector in
  *.exe) windows=1 ;;
  *) windows= ;;
esac
# The private temporary directory: TMPDIR on Linux; under Wine, which keeps
# its own files in TMPDIR, the Windows user's temporary directory (where
# Wine's GetTempPath answers, shared with the other suites of the prefix) is
# looked at for the inspector's own private directories, which hold all it
# makes.
mkdir -p "$work/tmp"
if [ -z "$windows" ]; then
  export TMPDIR=$work/tmp
  leftovers() { ls -A "$work/tmp"; }
  clear_leftovers() { rm -rf "${work:?}/tmp/"*; }
else
  # The suites of both Windows editions share the prefix and its temporary
  # directory: one at a time, so that no run sees, or clears, another's.
  exec 9>"${WINEPREFIX:?}/.inspector-temp.lock"
  flock 9
  wintemp=${WINEPREFIX:?}/drive_c/users/$(id -un)
  leftovers() { ls -A "$wintemp" "$wintemp/Temp" 2>/dev/null | grep -E '^xojo-plugin-inspector-' || true; }
  clear_leftovers() { rm -rf "$wintemp"/xojo-plugin-inspector-* "$wintemp"/Temp/xojo-plugin-inspector-*; }
fi

run() {  # run ARGS...: sets out, err, status; fails when the run left a temporary file
  timeout 120 $runner "$inspector" "$@" >"$work/out" 2>"$work/err" </dev/null  # nothing may block for ever
  status=$?
  out=$(cat "$work/out") err=$(cat "$work/err")
  left=$(leftovers)
  if [ -n "$left" ]; then
    failed=$((failed + 1)); echo "FAIL: temporary files left by: $*" >&2; echo "$left" | sed 's/^/  left: /' >&2
    clear_leftovers
  fi
}
check() {  # check NAME CONDITION-COMMAND...
  local name=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $name" >&2
    echo "  status=$status" >&2; echo "$out" | head -20 | sed 's/^/  out: /' >&2
    echo "$err" | head -10 | sed 's/^/  err: /' >&2; fi
}
has() { grep -qF -- "$1" <<<"$2"; }
count() { grep -cF -- "$1" <<<"$2"; }
json() { jq -e . "$work/out" >/dev/null 2>&1; }  # the last run's output parses as JSON
gone() {  # gone PID: the process ended (a zombie awaiting its reaper counts)
  [ ! -e "/proc/$1" ] || grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null
}

# --- the real plugin ---------------------------------------------------------
run --host-version 2021.03 "$plugin"
check "text report exits 0" test "$status" -eq 0
check "text report shows the host, both ways" has "host version 2021.03 (2021r3), IDE" "$out"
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
reference=$out
run --host-version 2021r3 "$plugin"
check "2021r3 is 2021.03" test "$out" = "$reference"

run --host-version 2012.0 "$plugin"
check "class extension at 2012.0" grep -qE "^Extends TextField( |$)" <<<"$out"
check "no modules at 2012.0" test "$(count "Module " "$out")" -eq 0

run --debug "$plugin"
check "--debug writes the start-up line" has "| Loading NSText in Xojo 2021.03 and plugin SDK version 13..." "$out"
run --runtime --debug "$plugin"
check "--runtime: built application, no start-up line" test "$(count "Loading NSText" "$out")" -eq 0
check "--runtime is named" has "(2021r3), built application" "$out"

run --format json "$plugin"
check "json exits 0 and parses" test "$status" -eq 0
check "json is valid" jq -e '.registered | length > 0' "$work/out" >/dev/null
check "json names the nine classes" test "$(jq '[.registered[] | select(.kind == "class")] | length' "$work/out")" -eq 9
check "json names the eight controls" test "$(jq '[.registered[] | select(.kind == "control")] | length' "$work/out")" -eq 8
check "json names the release" test "$(jq -r '.hostRelease' "$work/out")" = 2021r3
run --format=JSON "$plugin"
check "--format=JSON, any case" json

run --format markdown "$plugin"
check "markdown is titled by the plugin's name" has "# NSText API reference" "$out"
check "markdown has the classes" has "### NSTextViewQZV" "$out"

run --diff 2021.02 2021.03 "$plugin"
check "diff 2021.02→2021.03 gains the desktop controls" has "+ Control DesktopNSTextViewControlQZV" "$out"
check "diff 2021.02→2021.03 loses nothing" has " 0 lost" "$out"
run --diff 2012.0 2013.0 "$plugin"
check "diff 2012.0→2013.0 gains modules" has "+ Module TextFieldNSTextExtensionQZV" "$out"
check "diff 2012.0→2013.0 loses class extensions" has "- Extends TextField" "$out"
run --diff=2021r2,2021r3 --format json "$plugin"
check "diff in JSON" test "$(jq -c '[(.gained | index("Control DesktopNSTextViewControlQZV") != null), .lost]' "$work/out")" = '[true,[]]'
run --diff 2012.0 2013.0 --format markdown "$plugin"
check "diff in Markdown" has "## Lost"$'\n\n'"- \`Extends TextField\`" "$out"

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
check "the pictures are clipped to the control's bounds" has \
  '<defs><clipPath id="bounds"><rect x="0" y="0" width="100" height="22"/></clipPath></defs>' \
  "$(cat "$work/draw/NSTextFieldControlQZV-onscreen.svg")"
check "everything drawn is inside the clipped group" test \
  "$(sed -n '/<g clip-path="url(#bounds)">/,/<\/g>/p' "$work/draw/NSTextFieldControlQZV-onscreen.svg" | grep -c '<line\|<text')" -eq 7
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
# The file's own version: the Linux editions' version note, the DLLs'
# version resource.
version=$(cat "$(dirname "$0")/../VERSION")
case $plugin in
  *.dll) check "the version resource in the text report" has "  ProductVersion: $version"$'\n' "$out"
         check "the version resource's copyright" has "  LegalCopyright: Copyright" "$out" ;;
  *) check "the version note in the text report" has "version information of the file: 1"$'\n'"  version note NSText: $version"$'\n' "$out" ;;
esac
run --format markdown "$plugin"
check "the version in the reference" has $'\n'"Version $version."$'\n' "$out"
run "$plugin"
check "behaviour slots by name" has "' behaviour: 0 initializer, 1 finalizer, 2 redrawFunction, 3 clickFunction" "$out"
check "the handle getter by its name" has "21 handleGetter" "$out"
check "no slot without a name" test "$(grep "' behaviour:" <<<"$out" | grep -cE '[0-9]+ slot')" -eq 0
check "a module record of version 13 has no flags word" has \
  "Module TextFieldNSTextExtensionQZV    ' version 13"$'\n'"  ' note: no flags word: the host reads them from record version 14 on, and this record has version 13" "$out"
check "a direct property's offset as 32 bits" has "Property Handle As Integer    ' flags 0x202, read/write, direct at offset 0" "$out"
run --format json "$plugin"
check "json: controls' palette icons" test "$(jq -c '[.registered[] | select(.kind == "control")][0].paletteIcons | length' "$work/out")" -eq 2
check "json: behaviour slot names" test "$(jq -r '[.registered[] | select(.kind == "control")][0].behaviourSlotNames[7]' "$work/out")" = handleGetter
check "json: a class's forSystemUse and version" test "$(jq -c '.registered[] | select(.name == "NSLayoutManagerQZV") | [.version, .forSystemUse, .constructor, .destructor]' "$work/out")" = '[13,48,"null","set"]'
check "json: Handle is direct at 0, no padding" test "$(jq -c '.registered[] | select(.name == "NSLayoutManagerQZV") | .members[0] | [.getter, .setter, .param, .paramPadding]' "$work/out")" = '["direct","direct",0,0]'
check "json: nothing missing, no output of the plugin's" test "$(jq -c '[.missing, .pluginOutput]' "$work/out")" = '[[],null]'
check "json: the file's version" test "$(jq -r '.versionInfo[] | select(.key == "version note NSText" or .key == "ProductVersion") | .value' "$work/out")" = "$version"
check "json: a module record of version 13 has no flags" test "$(jq -c '[.registered[] | select(.kind == "module") | .flags] | unique' "$work/out")" = '[null]'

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
check "shapes: nothing missing" has "asked for and offered by no host of version 2021.03 (2021r3): 0"$'\n'"asked for and missing in the simulated host only: 0" "$out"
check "shapes: no offscreen picture without the slot" test ! -e "$work/shapes/ShapesControl-offscreen.svg"
run --format json --draw "$work/shapes-json" "$f"
check "shapes json: one on-screen picture, nothing missing while drawing" \
  test "$(jq -c '[[.pictures[] | select(.file | endswith(".svg")) | .slot], .missingWhileDrawing, .failure]' "$work/out")" = '[["redrawFunction"],[],null]'

f=${fixture[both_redraws]}
run --draw "$work/both" "$f"
check "both redraws: drawn with the rectangles, as hosts from 2012r2 draw" \
  test "$status-$(ls "$work/both" | grep -c '\.svg$')" = 0-1
check "both redraws: the rectangles' slot drew it" has 'fill="#00FF00"' "$(cat "$work/both/TwoRedrawsControl-onscreen-rects.svg" 2>/dev/null)"
run --format json --draw "$work/both-json" "$f"
check "both redraws json" test "$(jq -c '[.pictures[] | select(.file | endswith(".svg")) | .slot]' "$work/out")" = '["redrawWithRectsFunction"]'

f=${fixture[missing]}
run --draw "$work/missing" "$f"
check "missing: exit 0" test "$status" -eq 0
check "missing: what no host offers, apart" has "asked for and offered by no host of version 2021.03 (2021r3): 2"$'\n'"  entry point REALFrobnicate, asked 2 times"$'\n'"  entry point REALFrobnicateMore, asked once" "$out"
check "missing: what only the simulated host lacks, apart" has "asked for and missing in the simulated host only: 1"$'\n'"  entry point socketClose, asked once" "$out"
check "missing: a graphics method while drawing" has "asked for while drawing and missing in the simulated host only: 2"$'\n'"  graphics method FillPolygon(points() As Integer), asked once"$'\n'"  graphics property AntiAlias, asked once" "$out"
check "missing: an entry point while drawing" has "asked for while drawing and offered by no host of the version: 1"$'\n'"  entry point REALGraphicsContextFrobnicate, asked once" "$out"
run --format json --draw "$work/missing-json" "$f"
check "missing json: start-up, by where" test "$(jq -c '[.missing[] | [.name, .count, .where]]' "$work/out")" = \
  '[["REALFrobnicate",2,"every host"],["REALFrobnicateMore",1,"every host"],["socketClose",1,"simulated host"]]'
check "missing json: while drawing" test "$(jq -c '[.missingWhileDrawing[] | [.kind, .where]]' "$work/out")" = \
  '[["graphics method","simulated host"],["graphics property","simulated host"],["entry point","every host"]]'
run --format markdown "$f"
check "missing markdown: listed" has '- entry point `REALFrobnicate`, asked 2 times' "$out"
check "markdown is titled by the fixture's name" has "# fixture_missing API reference" "$out"

# A database plugin: the host's four registrations, each record in full.
f=${fixture[database]}
run "$f"
for text in "DatabaseEngine    ' version 2, flags 0x1 0x0 0x4, forSystemUse 0"$'\n'"  ' functions: 0 closeDatabase, 3 directSQLSelect, 25 AddRowWithReturnValue"$'\n'"End DatabaseEngine" \
            "DatabaseCursor    ' 2 functions set"$'\n'"  ' functions: 1 cursorColumnCount, 6 cursorNextRow" \
            "DatabaseTable    ' 1 function set" \
            "DatabaseConnection FixtureDatabase    ' version 2, engine set"$'\n'"  ' functions: 0 Connect"$'\n'"  DatabaseEngine    ' version 2" \
            "Global Function FixtureDatabaseVersion() as Int64    ' flags 0x4" \
            "| class refs: own is its record, host's found, unknown none, object's class matches" \
            "asked for and offered by no host of version 2021.03 (2021r3): 0"$'\n'"asked for and missing in the simulated host only: 0"; do
  check "database: $text" has "$text" "$out"
done
run --format json "$f"
check "database json: every registration with its functions" test "$(jq -c '[.registered[] | [.kind, .name, (.functions // null)]]' "$work/out")" = \
  '[["database engine","",["closeDatabase","directSQLSelect","AddRowWithReturnValue"]],["database cursor","",["cursorColumnCount","cursorNextRow"]],["database table","",["closeTable"]],["database connection","FixtureDatabase",["Connect"]],["global method","FixtureDatabaseVersion() as Int64",null],["class","FixtureRecordSet",null]]'
check "database json: the engine's fields" test "$(jq -c '.registered[0] | [.version, .flagBytes, .forSystemUse]' "$work/out")" = '[2,[1,0,4],0]'
run --format markdown "$f"
check "database markdown" has "## Database engines" "$out"
run --format html --out "$work/database-help" "$f"
check "database help: the registrations on the index, without their flag bytes" has "<tr><td><code>DatabaseEngine</code></td><td>version 2; sets closeDatabase, directSQLSelect and AddRowWithReturnValue</td></tr>" \
  "$(cat "$work/database-help/index.html" 2>/dev/null)"

f=${fixture[crash_redraw]}
run --draw "$work/crash-redraw" "$f"
check "crash in redraw: status 3" test "$status" -eq 3
check "crash in redraw: the report first" has "Control CrashingControl" "$out"
check "crash in redraw: the missing method before it" has "  graphics method DrawPolygon(points() As Integer), asked once" "$out"
check "crash in redraw: the step and control named" grep -qE \
  "the plugin crashed: (signal 11, Segmentation fault|access violation \(0xC0000005\)) in the on-screen drawing \(redrawFunction\) of control CrashingControl" <<<"$err"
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
check "crash in initializer: no toolkit blamed without one" test "$(count "GUI toolkit" "$err")" -eq 0
run --format json --draw "$work/crash-init-json" "$f"
check "crash in initializer json" test "$(jq -c '[.failure.step, .failure.hint]' "$work/out")" = '["initializer",null]'

if [ -n "${fixture[toolkit]:-}" ]; then
  f=${fixture[toolkit]}
  run --draw "$work/toolkit" "$f"
  check "toolkit: the crash says why" has \
    "in the initializer of control EditorControl: its initializer needs a GUI toolkit that the inspector does not start (it links libgtk-3.so.0)" "$err"
  run --format json --draw "$work/toolkit-json" "$f"
  check "toolkit json" test "$status-$(jq -r '.failure.hint' "$work/out")" = \
    "3-its initializer needs a GUI toolkit that the inspector does not start (it links libgtk-3.so.0)"
  # A load error names the user's file and the loader's own cause.
  sed 's/libgtk-3\.so\.0/libgtk-9.so.0/' "$f" >"$work/unloadable.so"
  run "$work/unloadable.so"
  check "load error: status 2, the user's path and the real cause" \
    test "$status-$(count "$work/unloadable.so: not a loadable library: libgtk-9.so.0: cannot open shared object file" "$err")" = 2-1
  check "load error: not the temporary copy" test "$(count "hostsim-plugin" "$err")" -eq 0
fi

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
            "  Property Size As Integer    ' flags 0x202, read-only, param 7, ${padding}group \"Behavior\", choices \"Small\", \"Large\", hidden, attributes Description = \"kept for old projects\"" \
            "  Sub Reset()    ' flags 0x200, no function" \
            "  Enum Colours As Integer    ' flags 0x4, attributes Flags = \"true\"" "    Green = 2" \
            "  Delegate Compare(a as Integer, b as Integer) as Integer    ' flags 0x200" \
            "  Delegate Done()    ' flags 0x0, attributes Flags = \"true\""; do
  check "records: $text" has "$text" "$out"
done
run --format json "$f"
check "records json: the property in full" test "$(jq -c '.registered[0].members[0] | [.getter, .setter, .param, .paramPadding, .group, .editor, .enumEntries, .hidden, (.attributes | length)]' "$work/out")" = \
  '["set","null",7,'$paddingWord',"Behavior",false,["Small","Large"],true,2]'
check "records json: the class in full" test "$(jq -c '.registered[0] | [.version, .interfaces, .delegateCount, .delegates[1].name, .constructor, .destructor, .attributes[0].name, .enums[0].fields, .members[1].function]' "$work/out")" = \
  '[13,"Comparable, Printable",2,"Done","set","null","Deprecated",["Red","Green = 2","Blue"],"null"]'

f=${fixture[old_records]}
run "$f"
check "old records: a module at 13 shows no flags word, however its memory goes on" has \
  "Module OldModule    ' version 13"$'\n'"  ' note: no flags word: the host reads them from record version 14 on, and this record has version 13" "$out"
check "old records: nothing read from the pattern after it" test "$(count "MobileControl" "$out")-$(count "0x22222222" "$out")" = 0-0
check "old records: a module at 14 has its flags word" has "Module NewModule    ' version 14, flags 0x4" "$out"
check "old records: a control at 10 has no delegates" has "  ' note: no shared properties, shared methods, delegates or enums: the host reads them from record version 11 on, and this record has version 10" "$out"
check "old records: no delegate read from the pattern" test "$(count "Delegate" "$out")" -eq 0
check "old records: the structure in full" has "  Structure Point    ' flags 0x0" "$out"
run --format json "$f"
check "old records json" test "$(jq -c '[.registered[] | [.name, .version, .flags, (.delegates | length), (.nested // [] | length)]]' "$work/out")" = \
  '[["OldModule",13,null,0,0],["NewModule",14,4,0,0],["OldControl",10,0,0,0]]'

f=${fixture[nested]}
run "$f"
for text in "Module OuterModule    ' version 15, flags 0x0" "  Class InnerClass    ' version 14, flags 0x200" "    Sub Ping()    ' flags 0x200" \
            "  Interface Describable    ' version 14" "    Function Describe() as String    ' flags 0x0" "  Module InnerModule" \
            "  Control InnerControl    ' version 13" "  MobileControl InnerMobileControl    ' version 14, flags 0x0, instance data 0 bytes, default size 40 x 20" \
            "    ' behaviour: 0 initializer" "  End MobileControl"; do
  check "nested: $text" has "$text" "$out"
done
run --format json "$f"
check "nested json: arrays of pointers, each record in full" test "$(jq -c '.registered[0].nested | map([.kind, .name])' "$work/out")" = \
  '[["class","InnerClass"],["interface","Describable"],["module","InnerModule"],["control","InnerControl"],["mobile control","InnerMobileControl"]]'

f=${fixture[kinds]}
run "$f"
for text in "Interface Shape    ' version 14" "  Function Area() as Double    ' flags 0x0"$'\n'"  Sub Scale(factor as Double)    ' flags 0x0" \
            "  Structure Point    ' flags 0x40"$'\n'"    x as Double"$'\n'"    y as Double" "  Structure nil    ' flags 0x0, hidden" \
            "  Delegate Callback(value as Integer) as Boolean    ' flags 0x40" "  Enum Shade    ' flags 0x40"$'\n'"    Light" \
            "MobileControl PhoneButton    ' version 14, flags 0x1, instance data 8 bytes, default size 100 x 44" \
            "  ' behaviour: 0 initializer, 1 finalizer"; do
  check "kinds: $text" has "$text" "$out"
done
check "kinds: no interface method is said to lack its function" test "$(count "no function" "$out")" -eq 0
run --format json "$f"
check "kinds json: the kinds, a missing type null" test "$(jq -c '[[.registered[] | .kind], .registered[1].enums[0].type, .registered[1].structures[1].name, .registered[1].structures[0].fields]' "$work/out")" = \
  '[["interface","module","mobile control"],null,null,["x as Double","y as Double"]]'

# --- SDK-style fixtures: the JSON of each is what it registered, field by field,
# and the same bytes from two runs ---------------------------------------------
word=8
case $(od -An -tx1 -N5 "${fixture[sdk_classes]}" | tr -d ' ') in
  7f454c4601) word=4 ;;
  7f454c4602) ;;
  *) [ "$(od -An -tx2 -j$(( $(od -An -tu4 -j60 -N4 "${fixture[sdk_classes]}") + 4 )) -N2 "${fixture[sdk_classes]}" | tr -d ' ')" = 014c ] && word=4 ;;
esac
members='[.members[] | [.kind, .declaration, (.function // .getter // null), (.setter // null)] + (if .kind == "property" then [.param] else [] end)]'
sdk_cases=(  # FIXTURE ||| jq over .registered ||| what the fixture registered
  "sdk_classes|||[.[] | [.kind, .name, .version, .flags, .dataSize, .forSystemUse, .constructor, .destructor, $members]]|||"'[["class","Note",13,0,'$((2 * word))',48,"null","set",[["property","Property Title As String","direct","direct",'$word'],["method","Sub Keep(s as String)","set","null"],["method","Function Kept() as String","set","null"],["method","Function Length(s as String) as Integer","set","null"],["method","Function Encoding(s as String) as Integer","set","null"],["method","Function Copied(s as String) as String","set","null"],["method","Sub Fail(message as String)","set","null"],["method","Sub FailUnknown()","set","null"],["method","Function Made(name as String) as Object","set","null"],["method","Sub Say(s as String)","set","null"],["method","Function DefaultFont() as String","set","null"],["method","Function Boxed(s as String) as Variant","set","null"],["method","Function HasReason(e as RuntimeException) as Boolean","set","null"],["method","Function IsException(o as Object) as Boolean","set","null"],["method","Function Caught(message as String) as String","set","null"],["method","Sub StartTicking()","set","null"],["method","Sub StopTicking()","set","null"],["method","Function Ticks() as Integer","set","null"]]],["class","Ticker",13,0,0,48,"null","null",[["method","Function Fire(n as Integer) as Boolean","set","null"],["event","Event Tick(n as Integer) as Boolean",null,null]]],["global method","Twice(x as Integer) as Integer",0,null,null,null,null,null,[["method","Function Twice(x as Integer) as Integer","set","null"]]]]'
  "sdk_control|||[.[] | [.kind, .name, .version, .flags, .dataSize, .forSystemUse, .defaultWidth, .defaultHeight, .paletteIcons, .behaviourSlotNames, .eventInstances, $members]]|||"'[["control","Dial",13,0,'$((2 * word))',64,40,40,[0,0],["initializer","clickFunction"],[],[["property","Property Value As Integer","set","set",0],["method","Function Clicks() as Integer","set","null"],["method","Function Tuck() as String","set","null"],["event","Event Turned(value as Integer)",null,null]]]]'
  "sdk_module|||[.[] | [.kind, .name, .version, .flags, [.structures[] | [.name, .flags, .fields]], [.enums[] | [.name, .type, .flags, .fields]], [.delegates[] | [.name, .declaration, .flags]], .nested, $members]]|||"'[["module","Shapes",13,null,[["Size",0,["Width as Double","Height as Double"]]],[["Corner","Integer",0,["TopLeft","TopRight = 2"]]],[["Measure","(s as String) as Integer",0]],[],[["method","Function Tag(extends d as Dictionary) as Integer","set","null"],["method","Sub Tag(extends d as Dictionary, assigns value as Integer)","set","null"],["method","Function Sum(values() as Integer) as Integer","set","null"],["method","Function Count(values as Object) as Integer","set","null"],["method","Function Blanks(n as Integer) as String()","set","null"],["method","Function Words() as String()","set","null"],["method","Sub Scale(values() as Double, factor as Double)","set","null"],["method","Function Block(size as Integer) as Integer","set","null"]]]]'
  "sdk_database|||[.[] | [.kind, .name, .version, .functions, (.flagBytes // null), [.nested[]? | [.kind, .version, .functions]], $members]]|||"'[["database engine","",2,["closeDatabase","directSQLSelect","getLastErrorCode"],[0,0,0],[],[]],["database cursor","",2,["closeCursor","cursorColumnCount","cursorColumnName","cursorRowCount","cursorNextRow","CursorIsEOF"],null,[],[]],["database connection","DemoDatabase",2,["Connect","Disconnect"],null,[["database engine",2,["closeDatabase","directSQLSelect","getLastErrorCode"]]],[]],["module","Demo",13,null,null,[],[["method","Function Open() as Database","set","null"]]]]'
  "sdk_mobile|||[.[] | [.kind, .name, .version, .flags, .dataSize, .forSystemUse, .defaultWidth, .defaultHeight, .paletteIcons, .behaviourSlotNames, $members]]|||"'[["mobile control","Badge",15,0,'$word',64,24,24,[0,0],["initializer"],[["method","Function Count() as Integer","set","null"]]]]'
  "sdk_broken|||[.[] | [.kind, .name, .version, .dataSize, [.notes[] | select(startswith(\"the \"))], $members]]|||"'[["control","",13,8,["the text at 0x10 cannot be read whole"],[]],["module","Sound",13,null,[],[["method","Function One() as Integer","set","null"]]]]'
)
for case in "${sdk_cases[@]}"; do
  name=${case%%|||*} rest=${case#*|||}
  query=${rest%%|||*} want=${rest#*|||}
  run --format json "${fixture[$name]}"
  cp "$work/out" "$work/first.json"
  check "$name json: what it registered, field by field" test "$(jq -c ".registered | $query" "$work/out")" = "$want"
  run --format json "${fixture[$name]}"
  check "$name json: the same bytes from two runs" cmp -s "$work/first.json" "$work/out"
  run "${fixture[$name]}"
  cp "$work/out" "$work/first.txt"
  run "${fixture[$name]}"
  check "$name text: the same bytes from two runs" cmp -s "$work/first.txt" "$work/out"
done

# The help of SDK-style plugins: a plain module has a page of its own with
# its members, enums, structures and delegates; the host's own classes are
# never another plugin's; nothing a user cannot act on; no list left empty.
run --format html --out "$work/sdk-module-help" "${fixture[sdk_module]}"
page=$(cat "$work/sdk-module-help/Shapes.html" 2>/dev/null)
for text in "<h1>Module <code>Shapes</code></h1>" "<code>Function Sum(values() as Integer) as Integer</code>" \
            "<code>Function Words() as String()</code>" "<code>Enum Corner As Integer</code>" "TopRight = 2" \
            "<code>Structure Size</code>" "Width as Double" "<code>Delegate Measure(s as String) as Integer</code>"; do
  check "sdk module help: $text" has "$text" "$page"
done
check "sdk module help: the index links the module's page" has '<a href="Shapes.html"><code>Shapes</code></a>' \
  "$(cat "$work/sdk-module-help/index.html" 2>/dev/null)"
for name in sdk_database sdk_classes sdk_control; do
  run --format html --out "$work/$name-help" "${fixture[$name]}"
  check "$name help: exit 0" test "$status" -eq 0
  check "$name help: no host class is called another plugin's" test ! -e "$work/$name-help/companions.html"
  all=$(cat "$work/$name-help"/*.html 2>/dev/null)
  check "$name help: no flags word or forSystemUse on the pages" test "$(grep -cE 'flags 0x|forSystemUse' <<<"$all")" -eq 0
  check "$name help: no list of host versions left empty" test "$(grep -c 'changes with these host versions:' <<<"$all")" -eq 0
done

# A member that would open a connection runs only on request.
f=${fixture[socket]}
export NSTEXT_FIXTURE_MARK=$work/connected
if [ -n "$windows" ]; then NSTEXT_FIXTURE_MARK="Z:${work//\//\\}\\connected"; fi
rm -f "$work/connected"
run "$f"
run --format json "$f"
run --format html --out "$work/socket-help" "$f"
check "socket: no member runs for a report or a help without --probe" test "$status-$(test -e "$work/connected" && echo ran)" = 0-
check "socket: the help describes it from its record, without its flags word" has "<td><code>Function Connect() as Boolean</code></td><td></td>" \
  "$(cat "$work/socket-help/RemoteDatabase.html" 2>/dev/null)"
run --format html --probe --out "$work/socket-probed" "$f"
check "socket: --probe calls it, and says what it answered" test "$status-$(test -e "$work/connected" && echo ran)" = 0-ran
check "socket: the probed page" has "<td><code>Function Connect() as Boolean</code></td><td>Answers False.</td>" \
  "$(cat "$work/socket-probed/RemoteDatabase.html" 2>/dev/null)"
check "socket: what the probe saw is not offered as the plugin's documentation" has \
  "<th>Seen when called with made-up arguments</th>" "$(cat "$work/socket-probed/RemoteDatabase.html" 2>/dev/null)"
unset NSTEXT_FIXTURE_MARK

# Accessors that take the entry's param: the probe calls them as the host
# does (the instance, the param, then the value), so what it assigns is
# what it reads back.
f=${fixture[example_counter]}
run --format html --probe --out "$work/counter-probed" "$f"
check "counter: a property assigned and read as the host does" has \
  "<td><code>Property Step As Integer</code></td><td>Reads 1. After assigning a value it reads 7.</td>" \
  "$(cat "$work/counter-probed/Counter.html" 2>/dev/null)"

# --- hostile plugins ----------------------------------------------------------------
f=${fixture[hostile_prints]}
run "$f"
check "prints: the report is whole and believed, status 0" test "$status-$(count "Class HostileClass" "$out")" = 0-1
check "prints: no fake error is taken for the inspector's" test "$(count "a fake failure" "$err")" -eq 0
check "prints: its output is shown as its own, escaped" has "  | before\\x00after"$'\n'"  | inspector-error: a fake failure"$'\n'"  | \\x1B[31mred\\x1B[0m" "$out"
check "prints: no raw escape reaches the terminal" test "$(grep -c $'\x1b' <<<"$out")" -eq 0
run --format json "$f"
check "prints json: valid, whole, the output kept as text" test "$(jq -c '[(.registered | length), (.pluginOutput | startswith("before\u0000after\ninspector-error"))]' "$work/out")" = '[1,true]'

f=${fixture[hostile_closes_stdout]}
run --format json "$f"
check "closes stdout: the report arrives all the same" test "$status-$(jq -c '.registered | length' "$work/out")" = 0-1
run "$f"
check "closes stdout: in text too" test "$status-$(count "Class HostileClass" "$out")" = 0-1

run --timeout 3 "${fixture[hostile_exits]}"
check "exits: status 3, said" test "$status-$(count "the plugin's start-up ended the process" "$err")" = 3-1
run --timeout 3 --format json "${fixture[hostile_exits]}"
check "exits json: status 3, no half report" test "$status-$out" = 3-
run --timeout 3 "${fixture[hostile_aborts]}"
check "aborts: status 3, said" test "$status-$(grep -cE "the plugin's start-up (crashed: |ended the process with exit status 3)" <<<"$err")" = 3-1

# What the plugin starts is ended with its child, at the timeout, when the
# inspector is told to stop, and when the plugin kills the inspector itself
# (its janitor then ends it and removes the temporary folder). The
# grandchild tells its pid; under Wine it is found by its command line,
# which names its pid file.
rm -f "$work/grandchild.pid"
if [ -z "$windows" ]; then
  export NSTEXT_FIXTURE_PIDFILE=$work/grandchild.pid
  grandchild_gone() { gone "$(cat "$work/grandchild.pid" 2>/dev/null || echo 0)"; }
else
  export NSTEXT_FIXTURE_PIDFILE="Z:${work//\//\\}\\grandchild.pid"
  grandchild_gone() { ! pgrep -f -- "HostileLinger [0-9]+ .*${work##*/}" >/dev/null; }
fi
started() {  # started PID: waits until the grandchild has told its pid
  for _ in $(seq 200); do [ -s "$work/grandchild.pid" ] && break; sleep 0.1; done
}
start=$(date +%s)
run --timeout 20 --format json "${fixture[hostile_forks]}"
took=$(( $(date +%s) - start ))
check "forks: done when the child is done, not at the timeout" test "$status-$(jq '.registered | length' "$work/out")-$((took < 10))" = 0-1-1
check "forks: the grandchild was started" test -s "$work/grandchild.pid"
sleep 0.2
check "forks: the grandchild is ended with it" grandchild_gone
run --timeout 20 "${fixture[hostile_forks]}"
check "forks: in text too" test "$status-$(count "Class HostileClass" "$out")" = 0-1
rm -f "$work/grandchild.pid"
run --timeout 3 "${fixture[hostile_hangs_with_grandchild]}"
check "hangs with a grandchild: status 3 at the timeout" test "$status-$(count "did not finish within 3 s" "$err")" = 3-1
check "hangs with a grandchild: the grandchild was started" test -s "$work/grandchild.pid"
sleep 0.2
check "hangs with a grandchild: the whole group is ended" grandchild_gone
# QEMU's user mode refuses to make a process a subreaper, so that under it
# a daemon that leaves the session escapes (a real ARM system does not).
if [ -z "$runner" ] || [ -n "$windows" ]; then
  rm -f "$work/grandchild.pid"
  run --timeout 20 "${fixture[hostile_setsid]}"
  check "setsid: the report, status 0" test "$status-$(count "Class HostileClass" "$out")" = 0-1
  check "setsid: the daemon was started" test -s "$work/grandchild.pid"
  sleep 0.2
  check "setsid: a daemon that left the group and the session (Windows: asked to leave the job) is ended" grandchild_gone
fi
# SIGINT, SIGTERM and SIGHUP while the plugin hangs: its group is ended,
# the temporary folder removed, and the inspector ends with the signal.
# Under Wine, SIGINT goes to the whole group as a terminal's Ctrl-C does
# (Wine makes it the console's Ctrl-C), the others to the inspector's own
# process, whose status Wine does not pass on.
for sig in INT TERM HUP; do
  rm -f "$work/grandchild.pid"
  if [ -z "$windows" ]; then
    env --default-signal="$sig" $runner "$inspector" --timeout 60 "${fixture[hostile_hangs_with_grandchild]}" \
      >"$work/out" 2>"$work/err" </dev/null &
    pid=$! target=$!
  else
    setsid $runner "$inspector" --timeout 60 "${fixture[hostile_hangs_with_grandchild]}" \
      >"$work/out" 2>"$work/err" </dev/null &
    pid=$! target=-$!
  fi
  started
  if [ -n "$windows" ] && [ "$sig" != INT ]; then  # the inspector's own process, not a launcher of it
    target=$(pgrep -af -- "xojo-plugin-inspector[^ ]* --timeout 60 .*hostile_hangs_with_grandchild" |
             grep -vE '^[0-9]+ (bash|setsid|timeout|start\.exe|wine) ' | head -1 | cut -d' ' -f1)
  fi
  check "SIG$sig: the inspector's process is found" test -n "$target"
  kill -s "$sig" -- "${target:-$pid}"
  (sleep 30; kill -9 "$pid") 2>/dev/null &  # nothing may block for ever
  guard=$!
  wait "$pid"
  status=$? out=$(cat "$work/out") err=$(cat "$work/err")
  kill "$guard" 2>/dev/null
  if [ -z "$windows" ] || [ "$sig" = INT ]; then
    check "SIG$sig: the inspector ends with the signal's status" test "$status" -eq $((128 + $(kill -l "$sig")))
  fi
  check "SIG$sig: the grandchild was started" test -s "$work/grandchild.pid"
  check "SIG$sig: not taken for the plugin's failure" test "$(count "the plugin's" "$err")" -eq 0
  sleep 0.2
  check "SIG$sig: the plugin's group is ended" grandchild_gone
  for _ in $(seq 50); do [ -z "$(leftovers)" ] && break; sleep 0.1; done
  check "SIG$sig: nothing left in the temporary folder" test -z "$(leftovers)"
  clear_leftovers
done
# A plugin that kills the inspector (SIGKILL; TerminateProcess with 137 on
# Windows, whose status Wine passes on only now and then): its janitor ends
# the plugin's group and removes the temporary folder.
rm -f "$work/grandchild.pid"
$runner "$inspector" --timeout 20 "${fixture[hostile_kills_parent]}" >"$work/out" 2>"$work/err" </dev/null
status=$? out=$(cat "$work/out") err=$(cat "$work/err")
for _ in $(seq 100); do [ -z "$(leftovers)" ] && break; sleep 0.1; done
if [ -z "$windows" ]; then
  check "kills its parent: the inspector is killed" test "$status-$out" = 137-
else
  check "kills its parent: the inspector is killed before its report" test -z "$out"
fi
check "kills its parent: nothing left in the temporary folder" test -z "$(leftovers)"
clear_leftovers
unset NSTEXT_FIXTURE_PIDFILE

# A crash in the simulated host's own code is ours, and said to be.
run "${fixture[hostile_wild_record]}"
check "host crash: status 3, said to be the host's own, in the entry point it served" \
  test "$status-$(grep -cE "the inspector's simulated host itself crashed \((signal 11, Segmentation fault|access violation \(0xC0000005\))\) in its entry point PluginGetStringData during start-up, not the plugin" <<<"$err")" = 3-1
run "$crash"
check "a crash of the plugin's is not the host's" test "$(count "simulated host itself" "$err")" -eq 0

# A class name that points nowhere is reported as such, and the report kept.
run "${fixture[hostile_wild_name]}"
check "wild name: status 0, the report kept" test "$status-$(count "registered, in order: 1" "$out")" = 0-1
check "wild name: said to be unreadable" has "' note: the text at 0x10 cannot be read whole" "$out"
run --format json "${fixture[hostile_wild_name]}"
check "wild name json: valid, the name's note kept" test "$(jq -c '[(.registered | length), .registered[0].notes[0]]' "$work/out")" = '[1,"the text at 0x10 cannot be read whole"]'

# --- packages ---------------------------------------------------------------------------
# One fixture in every edition's folder: the inspector takes its own.
pkg=$work/pkg
while read -r folder; do
  mkdir -p "$pkg/Fixture/Build Resources/$folder"
  cp "${fixture[shapes]}" "$pkg/Fixture/Build Resources/$folder/Fixture.${plugin##*.}"
done < <("$(dirname "$0")/../scripts/editions.sh" folders)
(cd "$pkg" && zip -qr "$work/Fixture.xojo_plugin" Fixture)
run --format json "$work/Fixture.xojo_plugin"
check "package: its own edition inspected, every edition listed" \
  test "$status-$(jq -c '[.plugin, (.package.editions | length), (.registered[0].name)]' "$work/out")" = '0-["Fixture",'"$(wc -l < <("$(dirname "$0")/../scripts/editions.sh" folders))"',"ShapesControl"]'
run "$work/Fixture.xojo_plugin"
check "package: named in the text report" has "package $work/Fixture.xojo_plugin: editions " "$out"
run --edition "Mac arm64" "$work/Fixture.xojo_plugin"
check "package: an edition it lacks" test "$status-$(count "the package has no edition \"Mac arm64\"; it has \"" "$err")" = 2-1
# An edition larger than any plugin could be is refused before it is
# inflated (600 MB of zeros, a sparse file, zipped into 600 KB); one that
# begins no library is refused after its first bytes.
mkdir -p "$work/huge/Huge/Build Resources/Linux x86-64"
truncate -s 600M "$work/huge/Huge/Build Resources/Linux x86-64/Huge.so"
(cd "$work/huge" && zip -q -1 -r "$work/Huge.xojo_plugin" Huge)
rm -rf "$work/huge"
run --edition "Linux x86-64" "$work/Huge.xojo_plugin"
check "package: a huge edition is refused, not inflated" \
  test "$status-$(count "Huge.so is 629145600 bytes, larger than any plugin could be (at most 536870912)" "$err")" = 2-1
mkdir -p "$work/zeros/Zeros/Build Resources/Linux x86-64"
truncate -s 1M "$work/zeros/Zeros/Build Resources/Linux x86-64/Zeros.so"
(cd "$work/zeros" && zip -q -r "$work/Zeros.xojo_plugin" Zeros)
run --edition "Linux x86-64" "$work/Zeros.xojo_plugin"
check "package: an edition that begins no library is refused" \
  test "$status-$(count "Zeros.so is not a library (no ELF or PE header at its start)" "$err")" = 2-1
printf 'PK\003\004 not really' >"$work/broken.xojo_plugin"
run "$work/broken.xojo_plugin"
check "package: a broken zip" test "$status-$(count "broken.xojo_plugin: not a zip package" "$err")" = 2-1

# --- bad input -----------------------------------------------------------------
echo "not a library" >"$work/text.bin"
mkfifo "$work/fifo" 2>/dev/null
head -c 4096 "$plugin" >"$work/truncated.${plugin##*.}"
touch "$work/a-file"
# A wrong ELF machine (Linux) or PE machine (Windows) that no inspector knows.
unknown=$work/unknown.${plugin##*.}
cp "$plugin" "$unknown"
case $plugin in
  *.dll) printf '\064\022' | dd of="$unknown" bs=1 seek=$(( $(od -An -tu4 -j60 -N4 "$plugin") + 4 )) conv=notrunc status=none ;;
  *) printf '\064\022' | dd of="$unknown" bs=1 seek=18 conv=notrunc status=none ;;
esac
bad_cases=(  # ARGUMENTS (tab-separated) | the message, in part
  "$work/does-not-exist.dll|does-not-exist.dll: no such file"
  "$work/text.bin|text.bin: not a loadable library"
  "$noentry|has no REALPluginMain"
  "$work/fifo|fifo: not a regular file"
  "$work/truncated.${plugin##*.}|truncated.${plugin##*.}: a truncated library: its "
  "$unknown|for machine 4660, which this inspector does not know"
  "--frobnicate	$plugin|usage: xojo-plugin-inspector"
  "--host-version	20x1	$plugin|\"20x1\" is not a host version"
  "--host-version	2021.3	$plugin|\"2021.3\" is ambiguous: write 2021.03 (2021r3) or 2021.30"
  "--timeout	1e17	$plugin|--timeout takes a number of seconds above 0 and at most 86400"
  "--format	html	--out	$work/a-file	$plugin|--out $work/a-file: names a file, not a directory"
  "--edition	Windows	$plugin|--edition goes with a .xojo_plugin package"
  "|no plugin given"
)
case $plugin in
  *.dll)
    bad_cases[3]="$work/fifo|fifo: no such file"  # Wine shows Windows programs no FIFO at all
    bad_cases[4]="$work/truncated.dll|truncated.dll: a truncated library: its sections end at byte"
    bad_cases[5]="$unknown|a PE library for machine 0x1234, which this inspector does not know" ;;
esac
for case in "${bad_cases[@]}"; do
  IFS=$'\t' read -ra words <<<"${case%%|*}"
  want=${case#*|}
  run "${words[@]}"
  check "bad input ${words[*]}: status 2 and the message" test "$status-$(count "$want" "$err")" = 2-1
done
run --host-version 2099r1 "$plugin"
check "--host-version of a release no host had: reported, with a warning naming the newest known" \
  test "$status-$(count "warning: host version 2099r1 is no release this inspector knows (the newest it knows is 2021.03 (2021r3))" "$err")" = 0-1
run --help
check "--help says what --probe does: one child, a new one after a crash or hang" \
  has "a member that crashes or hangs is named on"$'\n'"                        its page, and a new child goes on after it" "$out"
check "--help: the usage on standard output, status 0" test "$status-$(count "usage: xojo-plugin-inspector" "$out")-$(count usage "$err")" = 0-1-0
run --version
# Its own version, the one its manual gives.
manual_version=$(sed -n 's/^This is version \([0-9.]*\) of the inspector.*/\1/p' "$(dirname "$0")/../docs/inspector.md")
check "--version: the inspector's own, as its manual gives it" test "$out" = "xojo-plugin-inspector ${manual_version:-none}"

run "$crash"
check "crash: status 3" test "$status" -eq 3
check "crash: reported" has "start-up crashed" "$err"
check "crash: lines before it" has "| about to crash" "$err"
run --timeout 3 "$hang"
check "hang: status 3" test "$status" -eq 3
check "hang: reported" has "did not finish within 3 s" "$err"
check "hang: lines before it" has "| about to hang" "$err"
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
if [ -z "$runner" ] && [ "$(uname -m)" = x86_64 ] && [ -x "$builds/linux-arm64/xojo-plugin-inspector" ] &&
   [ -f "$builds/linux-arm64/NSText.so" ] && command -v qemu-aarch64 >/dev/null; then
  run --format json "$builds/linux-arm64/NSText.so"
  check "arm64 plugin: reported by the arm64 inspector under QEMU" \
    test "$status-$(jq '.registered | length' <<<"$out")" = 0-26
  mkdir -p "$work/arm64pkg/NSText/Build Resources/Linux arm64"
  cp "$builds/linux-arm64/NSText.so" "$work/arm64pkg/NSText/Build Resources/Linux arm64/"
  (cd "$work/arm64pkg" && zip -qr "$work/arm64.xojo_plugin" NSText)
  run --edition "Linux arm64" --format json "$work/arm64.xojo_plugin"
  check "a package's arm64 edition: handed to the arm64 inspector" \
    test "$status-$(jq '.registered | length' <<<"$out")" = 0-26
  env PATH=/nonexistent NSTEXT_INSPECTORS="$builds/linux-arm64/xojo-plugin-inspector" \
    "$inspector" "$builds/linux-arm64/NSText.so" >"$work/out" 2>"$work/err"
  status=$? out=$(cat "$work/out") err=$(cat "$work/err")
  check "arm64 plugin, no emulator: status 2 and the message" \
    test "$status-$(grep -c 'a library for AArch64; this inspector is built for' <<<"$err")" = 2-1
else
  echo "note: no arm64 build or qemu-aarch64 here; the foreign-plugin run is not tried"
fi

if [ -n "$failing_fork" ]; then
  # A child that cannot be created: the system's message and status 3, never a report.
  asan=${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}verify_asan_link_order=0
  out=$(ASAN_OPTIONS=$asan LD_PRELOAD=$failing_fork "$inspector" "$plugin" 2>"$work/err"); status=$?; err=$(cat "$work/err")
  check "fork fails: status 3" test "$status" -eq 3
  check "fork fails: the system's message" has "xojo-plugin-inspector: cannot create the child process: Resource temporarily unavailable" "$err"
  check "fork fails: no report" test -z "$out"
  out=$(ASAN_OPTIONS=$asan LD_PRELOAD=$failing_fork "$inspector" --diff 2021.02 2021.03 "$plugin" 2>"$work/err"); status=$?; err=$(cat "$work/err")
  check "fork fails: --diff status 3 and no count" test "$status-$(count "gained" "$out")" = 3-0
fi
if [ -z "$windows" ]; then
  printf 'MZ' >"$work/fake.dll"
  run "$work/fake.dll"
  check "dll on Linux: status 2, says use Wine" test "$status-$(count "use the Windows build of the inspector under Wine" "$err")" = 2-1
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
  check "so on Windows: status 2, says use Linux" test "$status-$(count "use the Linux build" "$err")" = 2-1
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
