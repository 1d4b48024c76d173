#!/usr/bin/env bash
# The help pages as the IDE's help viewer gets them: written by the inspector
# into one flat folder, each page well-formed, loaded by headless Chromium
# from that folder with no broken link and no missing picture; every class,
# control and extension module of the plugin appears; with its members
# probed and NSText's own help text, the pages say what each member does;
# without, what its records say; record texts arrive escaped; the help of a
# plugin of someone else's holds no word of NSText's; a plugin that
# registers nothing gets an index that says so. The screenshot of
# index.html goes to OUTDIR/help-index.png for a person to see.
set -euo pipefail
inspector=$1 plugin=$2 empty=$3 escape=$4 outdir=$5
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v chromium >/dev/null || fail "chromium is missing (scripts/deps.sh installs it)"
command -v xmllint >/dev/null || fail "xmllint is missing (scripts/deps.sh installs libxml2-utils)"
command -v jq >/dev/null || fail "jq is missing (scripts/deps.sh installs it)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
browser=(chromium --headless --disable-gpu --no-first-run --disable-background-networking
         --disable-component-update --disable-sync --user-data-dir="$work/profile")
[ "$(id -u)" -eq 0 ] && browser+=(--no-sandbox)  # Chromium refuses root without it
dom() { "${browser[@]}" --dump-dom "file://$1" 2>/dev/null; }
passed=0
pass() { passed=$((passed + 1)); }

helptext=$(dirname "$0")/../help/NSText.txt
# Writes the help of plugin $1 into $2 (with the options after them) and
# checks each page there.
check_folder() {
  local plugin=$1 dir=$2 page target
  shift 2
  "$inspector" --format html --out "$dir" "$@" "$plugin" > "$work/written" || fail "$plugin: inspector failed"
  [ -s "$dir/index.html" ] || fail "$plugin: no index.html"
  [ -z "$(find "$dir" -mindepth 1 -not -name '*.html')" ] || fail "$plugin: not only pages: $(ls "$dir")"
  [ "$(wc -l < "$work/written")" -eq "$(ls "$dir" | wc -l)" ] || fail "$plugin: written list differs"
  for page in "$dir"/*.html; do
    xmllint --noout "$page" 2>"$work/xml" || fail "$page is not well-formed: $(head -3 "$work/xml")"
    head -1 "$page" | grep -qx '<!DOCTYPE html>' || fail "$page: no HTML5 doctype"
    grep -qiE '<script|<link|<iframe|<object|<img|<embed|url\(|@import|(href|src)="[a-z]+:' "$page" &&
      fail "$page: a script or an external resource"
    dom "$page" > "${page%.html}.dom"
    grep -q "</html>" "${page%.html}.dom" || fail "$page: Chromium loaded nothing"
    # Every link and picture source names a page of this folder.
    while read -r target; do
      [ -n "$target" ] || continue
      case $target in */* | *:*) fail "$page: link $target leaves the folder" ;; esac
      [ -f "$dir/$target" ] || fail "$page: broken link $target"
    done < <(grep -oE '(href|src)="[^"]*"' "${page%.html}.dom" | sed -E 's/^[a-z]+="//; s/"$//; s/#.*//' | sort -u)
  done
}

# --- the plugin itself ----------------------------------------------------------
help=$work/Help
check_folder "$plugin" "$help" --probe --help-text "$helptext"
pass
"$inspector" --format json "$plugin" > "$work/report.json"
alltext=$(cat "$help"/*.dom)
for name in $(jq -r '.registered[].name' "$work/report.json"); do
  grep -qF ">$name<" <<<"$alltext" || fail "$name appears on no page"
done
for name in $(jq -r '.registered[] | select(.kind == "class" or .kind == "control") | .name' "$work/report.json"); do
  [ -f "$help/$name.html" ] || fail "no page for $name"
  grep -qF "href=\"$name.html\"" "$help/index.dom" || fail "index.html does not link $name"
done
# Controls show their placeholder inline, as drawn.
for name in $(jq -r '.registered[] | select(.kind == "control") | .name' "$work/report.json"); do
  grep -q '<svg' "$help/$name.html" || fail "$name: no placeholder picture"
  grep -q "<title>$name placeholder" "$help/$name.html" || fail "$name: not its own placeholder"
done
pass
# Every member was called, and the pages say what it did.
grep -l 'not called by the help generator\|not tried by the help generator' "$help"/*.html &&
  fail "members the help could not call"
cases=(
  "NSTextFieldQZV.dom|<code>Sub Constructor</code></td><td class=\"raises\">raises PlatformNotSupportedException: “NSView class is Mac only.”</td>"
  "NSTextQZV.dom|<code>Function minSizeWidth as double</code></td><td>answers 0.0</td>"
  "NSTextQZV.dom|<code>Shared Property Debugging As Boolean</code></td><td>reads False; assignable (the trace switch: see <a href=\"diagnostics.html\">Diagnostics</a>)</td>"
  "NSTextViewControlQZV.dom|<code>Event MouseDown(x as Integer, y as Integer, Modifiers as Integer) As Boolean</code></td><td>raised when the mouse button goes down over the control</td>"
  "NSTextViewControlQZV.dom|<code>Event GotFocus</code></td><td>never raised on Windows and Linux"
  "NSTextViewControlQZV.dom|<code>Property AcceptTabs As Boolean</code></td><td>a value the instance keeps"
  "extensions.dom|<li>from 2009.05 (2009r5): class extension of TextField</li><li>from 2013.0: extension module TextFieldNSTextExtensionQZV</li><li>from 3000.0: class extension of TextField</li>"
  "extensions.dom|<li>from 2021.03 (2021r3): extension module DesktopTextFieldNSTextExtensionQZV</li>"
  "diagnostics.dom|<pre>Loading NSText in Xojo 2021.03 and plugin SDK version 13..."
  "diagnostics.dom|QZV Debug: "
  "diagnostics.dom|<code>QZVDEBUG</code>"
  "diagnostics.dom|<code>NSTextQZV.Debugging</code>"
  "index.dom|<code>PlatformNotSupportedException</code>"
)
for case in "${cases[@]}"; do
  file=${case%%|*} want=${case#*|}
  grep -qF -- "$want" <<<"$(cat "$help/$file")" || fail "$file lacks: $want"
done
pass

# Without --probe no member runs: each page says what its records say.
records=$work/Records
check_folder "$plugin" "$records" --help-text "$helptext"
grep -qF '<code>Property Handle As Integer</code></td><td>flags 0x202, read/write, direct at offset 0</td>' "$records/NSLayoutManagerQZV.html" ||
  fail "the unprobed page does not show the record"
grep -l '<td>answers \|<td>reads \|class="raises"' "$records"/*.html && fail "an unprobed page says what a member answered"
grep -q '<figure>' "$records"/*.html && fail "an unprobed page holds a picture drawn by the plugin"
pass

mkdir -p "$outdir"
shot=$outdir/help-index.png
rm -f "$shot"
"${browser[@]}" --screenshot="$shot" --window-size=1000,1400 "file://$help/index.html" >/dev/null 2>&1
[ "$(identify -format '%w x %h' "$shot")" = "1000 x 1400" ] || fail "screenshot: $(identify "$shot" 2>&1)"
[ "$(convert "$shot" -format '%k' info:)" -gt 50 ] || fail "screenshot is blank"
pass

# --- a plugin whose records need escaping ---------------------------------------------
odd=$work/odd
check_folder "$escape" "$odd"
page=$odd/Odd___Name.html
[ -f "$page" ] || fail "no page for the odd class: $(ls "$odd")"
grep -qF '<code>Function Compare(limit as Integer, pattern as String = &quot;a&lt;b &amp; &#39;c&#39;&quot;) as Boolean</code>' "$page" ||
  fail "declaration not escaped: $(grep -o 'Compare[^<]*' "$page" | head -1)"
grep -qF '<title>Class Odd&lt;&amp;&quot;Name</title>' "$page" || fail "title not escaped"
grep -qF 'Base&lt;T&gt; &amp; &quot;Co&quot;' "$page" || fail "superclass name not escaped"
grep -qF 'Const Marker = &quot;&lt;&amp;&gt;&quot;' "$page" || fail "constant not escaped"
# In the browser the texts are the plugin's own characters, and nothing in
# them became markup (the serialised DOM writes < and & back as entities).
grep -qF "<code>Function Compare(limit as Integer, pattern as String = \"a&lt;b &amp; 'c'\") as Boolean</code>" "${page%.html}.dom" ||
  fail "the browser does not show the declaration as written"
grep -qF '<title>Class Odd&lt;&amp;"Name</title>' "${page%.html}.dom" || fail "the browser's title differs"
grep -qE '<b[ >]|<T>' "${page%.html}.dom" && fail "record text became markup"
grep -qF 'href="Odd___Name.html"' "$odd/index.dom" || fail "index does not link the odd class"
grep -qF '<title>Odd&lt;&amp;&quot;Name' "$odd/index.html" && fail "the index is titled by a class, not the plugin"
grep -qF '<h1>help_escape</h1>' "$odd/index.html" || fail "the index is not titled by the plugin"
pass

# Someone else's plugin: not a word of NSText's, probed or not.
odd_probed=$work/odd-probed
check_folder "$escape" "$odd_probed" --probe
for dir in "$odd" "$odd_probed"; do
  grep -liE 'NSText|QZV|Windows and Linux|Cocoa|macOS|of the family' "$dir"/*.html && fail "$dir: NSText's words in another plugin's help"
done
pass

# --- a plugin that registers nothing ---------------------------------------------------
none=$work/none
check_folder "$empty" "$none"
grep -qF '<strong>This plugin registers nothing</strong>' "$none/index.dom" || fail "empty index: $(cat "$none/index.dom")"
[ "$(ls "$none"/*.html | xargs -n1 basename | tr '\n' ' ')" = "diagnostics.html extensions.html index.html " ] ||
  fail "empty plugin pages: $(ls "$none")"
grep -liE 'NSText|QZV|Windows and Linux|Cocoa' "$none"/*.html && fail "NSText's words in an empty plugin's help"
pass

echo "help pages as required; screenshot in $shot ($passed passed, 0 failed)"
