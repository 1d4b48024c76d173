#!/usr/bin/env bash
# The inspector as a user runs it: its reports of the real plugin, --diff,
# and every bad input with its message and exit status.
# Arguments: RUNNER (empty, wine, or a QEMU command line) INSPECTOR PLUGIN CRASH HANG NOENTRY
set -uo pipefail
runner=$1 inspector=$2 plugin=$3 crash=$4 hang=$5 noentry=$6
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
check "markdown has a title" has "# NSText API reference" "$out"
check "markdown has the classes" has "### NSTextViewQZV" "$out"

run --diff 2021.02 2021.03 "$plugin"
check "diff 2021.02→2021.03 gains the desktop controls" has "+ Control DesktopNSTextViewControlQZV" "$out"
check "diff 2021.02→2021.03 loses nothing" has " 0 lost" "$out"
run --diff 2012.0 2013.0 "$plugin"
check "diff 2012.0→2013.0 gains modules" has "+ Module TextFieldNSTextExtensionQZV" "$out"
check "diff 2012.0→2013.0 loses class extensions" has "- Extends TextField" "$out"

run --draw "$work/draw" "$plugin"
svg=$work/draw/NSTextFieldControlQZV.svg
check "draw exits 0" test "$status" -eq 0
check "draw writes one picture per control" test "$(ls "$work/draw"/*.svg | wc -l)" -eq 8
pic=$(cat "$svg" 2>/dev/null)
for line in 'x1="0.5" y1="0.5" x2="99.5" y2="0.5"' 'x1="0.5" y1="21.5" x2="99.5" y2="21.5"' \
            'x1="0.5" y1="0.5" x2="0.5" y2="21.5"' 'x1="99.5" y1="0.5" x2="99.5" y2="21.5"' \
            'x1="0.5" y1="0.5" x2="99.5" y2="21.5"' 'x1="0.5" y1="21.5" x2="99.5" y2="0.5"'; do
  check "placeholder line $line" has "<line $line" "$pic"
done
check "placeholder caption" has '<text x="15" y="20"' "$pic"
check "placeholder caption text" has '>NSTextFieldControlQZV</text>' "$pic"
check "placeholder has 100 x 22" has 'width="100" height="22"' "$pic"
run --runtime --draw "$work/draw-app" "$plugin"
check "built application draws nothing" test "$(grep -c '<line' "$work/draw-app/NSTextFieldControlQZV.svg")" -eq 0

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
run "$foreign"
check "other architecture: status 2" test "$status" -eq 2
check "other architecture: one message" test "$(grep -c . <<<"$err")" -eq 1
check "other architecture: names it" has "a library for $name; this inspector is built for" "$err"

case $inspector in
  *.exe) windows=1 ;;
  *) windows= ;;
esac
if [ -z "$windows" ]; then
  other=${plugin%.so}.dll
  printf 'MZ' >"$work/fake.dll"
  run "$work/fake.dll"
  check "dll on Linux: status 2" test "$status" -eq 2
  check "dll on Linux: says use Wine" has "use the Windows build of the inspector under Wine" "$err"
else
  printf '\177ELF\002\001\001\000\000\000\000\000\000\000\000\000\003\000\076\000' >"$work/fake.so"
  run "$work/fake.so"
  check "so on Windows: status 2" test "$status" -eq 2
  check "so on Windows: says use Linux" has "use the Linux build" "$err"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
