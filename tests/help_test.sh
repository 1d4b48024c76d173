#!/usr/bin/env bash
# The help pages as the IDE's help viewer gets them: written by the inspector
# into one flat folder (pages and their pictures), each page well-formed,
# asking the embedded Internet Explorer engine for its newest mode, loaded
# by headless Chromium from that folder with no broken link, anchor or
# picture; member lists escaped, sorted and linkable; every placeholder
# picture a file clipped to the control's bounds; every class, control and
# extension module of the plugin present; no internal host-version
# threshold; with its members probed and NSText's own help text, the pages
# say what each member does in plain sentences, the index shows the version
# of VERSION, the host versions and the systems, and the help text's own
# pages are linked; without --probe, what its records say; two runs write
# the same bytes; the pages the package ships are a probed run's; record texts arrive escaped; the help of a plugin of
# someone else's holds no word of NSText's; a plugin that registers nothing
# gets an index that says so. The screenshot of index.html goes to
# OUTDIR/help-index.png for a person to see.
#   tests/help_test.sh INSPECTOR PLUGIN EMPTY_PLUGIN ESCAPE_PLUGIN OUTDIR [SHIPPED]
set -euo pipefail
inspector=$1 plugin=$2 empty=$3 escape=$4 outdir=$5 shipped=${6:-}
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

root=$(dirname "$0")/..
helptext=$root/help/NSText.txt
version=$(cat "$root/VERSION")

# The checks every folder of pages passes, without a browser: $1 the folder.
check_pages() {
  local dir=$1 page target file fragment svg
  [ -z "$(find "$dir" -mindepth 1 -not -name '*.html' -not -name '*.svg' -not -name '*.dom')" ] ||
    fail "$dir: not only pages and pictures: $(ls "$dir")"
  grep -l 3000 "$dir"/*.html "$dir"/*.svg 2>/dev/null && fail "$dir: an internal host-version threshold on a page"
  for page in "$dir"/*.html; do
    xmllint --noout "$page" 2>"$work/xml" || fail "$page is not well-formed: $(head -3 "$work/xml")"
    head -1 "$page" | grep -qx '<!DOCTYPE html>' || fail "$page: no HTML5 doctype"
    grep -qF '<meta http-equiv="X-UA-Compatible" content="IE=edge"/>' "$page" ||
      fail "$page: does not ask the embedded IE engine for its newest mode"
    grep -qiE '<script|<link|<iframe|<object|<embed|<svg|url\(|@import|(href|src)="[a-z]+:' "$page" &&
      fail "$page: a script, inline SVG or an external resource"
    # Every link and picture names a file of this folder, and every anchor
    # an id on its page.
    while read -r target; do
      file=${target%%#*} fragment=
      [ "$file" = "$target" ] || fragment=${target#*#}
      case $file in */* | *:*) fail "$page: link $target leaves the folder" ;; esac
      [ -n "$file" ] || file=$(basename "$page")
      [ -f "$dir/$file" ] || fail "$page: broken link $target"
      [ -z "$fragment" ] || grep -qF "id=\"$fragment\"" "$dir/$file" || fail "$page: broken anchor $target"
    done < <({ grep -oE '(href|src)="[^"]*"' "$page" || true; } | sed -E 's/^[a-z]+="//; s/"$//' | sort -u)
    perl -0ne 'my $d = 0; while (/<(\/?)a[ >]/g) { $d += $1 ? -1 : 1; exit 1 if $d > 1 || $d < 0 } exit($d != 0)' "$page" ||
      fail "$page: a link inside a link"
    # Member lists: each declaration escaped (no markup in it but the type
    # links), each section sorted by name whatever the case.
    sed -n 's/.*<tr id="[^"]*"><td><code>\(.*\)<\/code><\/td>.*/\1/p' "$page" |
      sed -E 's#</code><br/><code>#\n#g; s#<a href="[^"]*">##g; s#</a>##g' > "$work/declarations"
    grep -nE '[<>"]|&($|[^a-z#]|[a-z]+[^a-z;])' "$work/declarations" &&
      fail "$page: a declaration not escaped"
    for list in tr:properties tr:methods tr:shared tr:constants tr:event li:event; do
      local tag=${list%%:*} section=${list#*:}
      { grep -oE "<$tag id=\"$section-[^\"]*\"" "$page" || true; } | sed -E "s/.*id=\"$section-//; s/-[0-9]+\"$//; s/\"$//" |
        tr 'A-Z' 'a-z' > "$work/names"
      LC_ALL=C sort -c "$work/names" 2>/dev/null || fail "$page: the $section are not sorted: $(tr '\n' ' ' < "$work/names")"
    done
  done
  for svg in "$dir"/*.svg; do
    [ -e "$svg" ] || continue
    xmllint --noout "$svg" || fail "$svg is not well-formed"
    grep -q '<clipPath id="bounds"><rect x="0" y="0" width="[0-9]*" height="[0-9]*"/></clipPath>' "$svg" &&
      grep -q '<g clip-path="url(#bounds)">' "$svg" || fail "$svg: not clipped to the control's bounds"
  done
}

# Writes the help of plugin $1 into $2 (with the options after them) and
# checks each page there, also as Chromium loads it.
check_folder() {
  local plugin=$1 dir=$2 page target
  shift 2
  "$inspector" --format html --out "$dir" "$@" "$plugin" > "$work/written" || fail "$plugin: inspector failed"
  [ -s "$dir/index.html" ] || fail "$plugin: no index.html"
  [ "$(wc -l < "$work/written")" -eq "$(ls "$dir" | wc -l)" ] || fail "$plugin: written list differs"
  check_pages "$dir"
  for page in "$dir"/*.html; do
    dom "$page" > "${page%.html}.dom"
    grep -q "</html>" "${page%.html}.dom" || fail "$page: Chromium loaded nothing"
    while read -r target; do
      [ -f "$dir/$target" ] || fail "$page: Chromium finds no $target"
    done < <({ grep -oE '(href|src)="[^"]*"' "${page%.html}.dom" || true; } | sed -E 's/^[a-z]+="//; s/"$//; s/#.*//' | { grep . || true; } | sort -u)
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
  grep -qF '<ul class="contents"><li><a href="#' "$help/$name.html" || fail "$name: no contents list"
done
# Controls show their placeholder as the IDE draws it, at the default size
# and at twice that size, as pictures beside the page; the name is whole at
# twice the size (the default size cuts it at the control's right edge).
for name in $(jq -r '.registered[] | select(.kind == "control") | .name' "$work/report.json"); do
  for file in "$name-placeholder.svg" "$name-placeholder-2x.svg"; do
    grep -qF "<img src=\"$file\"" "$help/$name.html" || fail "$name: no picture $file"
    grep -q "<title>$name placeholder" "$help/$file" || fail "$name: $file is not its own placeholder"
  done
  grep -qF 'width="200" height="44" viewBox="0 0 200 44"' "$help/NSTextFieldControlQZV-placeholder-2x.svg" ||
    fail "the text field's large picture is not drawn at twice the size"
done
pass
# Every member was called, and the pages say what it did, in sentences.
grep -l 'not called by the help generator\|not tried by the help generator' "$help"/*.html &&
  fail "members the help could not call"
grep -lE 'host version [0-9]|callbacks called for this help|the host reads it' "$help"/*.html &&
  fail "the inspector's own wording on a page"
grep -lE '<td>(answers|reads|raises|does|raised|never) ' "$help"/*.html && fail "a phrase, not a sentence"
grep -l '<td>A constant' "$help"/*.html && fail "a constant's row without its value"
cases=(
  "NSTextFieldQZV.dom|<code>Sub Constructor</code></td><td class=\"raises\">Raises PlatformNotSupportedException: “NSView class is Mac only.”</td>"
  "NSTextQZV.dom|<code>Function minSizeWidth as double</code></td><td>Answers 0.0.</td>"
  "NSTextQZV.dom|<code>Shared Property Debugging As Boolean</code></td><td>Reads False. Assignable. (the trace switch: see <a href=\"diagnostics.html\">Diagnostics</a>)</td>"
  "NSTextQZV.dom|<p>Inherits <code><a href=\"companions.html#NSViewQZV\">NSViewQZV</a></code>"
  "NSTextViewQZV.dom|<p>Inherits <code><a href=\"NSTextQZV.html\">NSTextQZV</a></code>.</p>"
  "NSTextViewControlQZV.dom|<code>Event MouseDown(x as Integer, y as Integer, Modifiers as Integer) As Boolean</code></td><td>Raised when the mouse button goes down over the control.</td>"
  "NSTextViewControlQZV.dom|<code>Event GotFocus</code></td><td>Never raised on Windows and Linux"
  "NSTextViewControlQZV.dom|<code>Property AcceptTabs As Boolean</code></td><td>Keeps the value assigned to it"
  "NSTextFieldQZV.dom|<code>Const NSTextFieldRoundedBezel = 1</code></td><td>Its value, 1, is the same on every system.</td>"
  "NSTextFieldControlQZV.dom|<h2 id=\"placeholder-events\">Placeholder events</h2>"
  "NSTextFieldControlQZV.dom|<li id=\"event-_dummy1\"><code>Event _dummy1</code></li>"
  "extensions.dom|<li>from 2009r5: class extension of TextField</li><li>from 2013.0: extension module TextFieldNSTextExtensionQZV</li><li>on hosts that take class extensions: class extension of TextField</li>"
  "extensions.dom|<li>from 2021r3: extension module DesktopTextFieldNSTextExtensionQZV</li>"
  "companions.dom|<tr id=\"NSViewQZV\"><td><code>NSViewQZV</code></td><td><a href=\"NSTextQZV.html\"><code>NSTextQZV</code></a>"
  "companions.dom|the family's other plugins"
  "cross-platform.dom|<title>Using NSText in a cross-platform project</title>"
  "cross-platform.dom|#If TargetMacOS Then"
  "cross-platform.dom|Catch e As PlatformNotSupportedException"
  "cross-platform.dom|<li><a href=\"NSTextFieldQZV.html#methods-Constructor\"><code>NSTextFieldQZV.Constructor</code></a>: Raises PlatformNotSupportedException"
  "diagnostics.dom|<pre>Loading NSText in Xojo 2021.03 and plugin SDK version 13..."
  "diagnostics.dom|QZV Debug: "
  "diagnostics.dom|<code>QZVDEBUG</code>"
  "diagnostics.dom|<code>NSTextQZV.Debugging</code>"
  "index.dom|<code>PlatformNotSupportedException</code>"
  "index.dom|<h3><a href=\"cross-platform.html\">Using NSText in a cross-platform project</a></h3>"
  "index.dom|<h3><a href=\"companions.html\">Companion types</a></h3>"
  "index.dom|<li>From 2021r3: also "
  "index.dom|<li>On hosts that take class extensions: the class extensions of "
)
for case in "${cases[@]}"; do
  file=${case%%|*} want=${case#*|}
  grep -qF -- "$want" <<<"$(cat "$help/$file")" || fail "$file lacks: $want"
done
# Each Linux edition's row of the systems promises the glibc of its floor.
while read -r folder; do
  floor=$("$root/scripts/editions.sh" floor "$folder" glibc 2>/dev/null) || continue
  grep -qE "<td><code>$folder</code>[^<]*</td><td>glibc ${floor//./\\.}</td>" "$help/index.dom" ||
    fail "the index's systems do not promise $folder glibc $floor, its floor in editions.txt"
done < <("$root/scripts/editions.sh" folders)
grep -qF "<p class=\"version\">Version $version</p>" "$help/index.html" ||
  fail "the index's version is not VERSION's $version: $(grep -o '<p class="version">[^<]*' "$help/index.html")"
# The placeholder events stand apart: in no events table, and the desktop
# variants have none.
grep -l '<tr id="event-_dummy' "$help"/*.html && fail "placeholder events among the events to handle"
grep -l '_dummy' "$help"/Desktop*.html && fail "a desktop control with placeholder events"
# Every companion type named in a declaration is linked to its entry.
for type in $({ grep -oE '<tr id="[^"]*"><td><code>' "$help/companions.html" || true; } | sed -E 's/<tr id="([^"]*)".*/\1/'); do
  grep -liE "[[:space:]]as $type([^A-Za-z0-9_]|$)" "$help"/*.html && fail "$type named without a link"
done
pass

# The same pages, byte for byte, from a second run.
check_folder "$plugin" "$work/Again" --probe --help-text "$helptext"
diff -r -x '*.dom' "$help" "$work/Again" > "$work/diff" || fail "two runs differ: $(head -5 "$work/diff")"
pass

# Without --probe no member runs: each page says what its records say. A
# help text's own page (the licence page the package will carry) is
# written and linked like the others.
records=$work/Records
{ cat "$helptext"; printf '[page notices.html Licence and notices]\n<p>MIT License &amp; notices</p>\n'; } > "$work/help.txt"
check_folder "$plugin" "$records" --help-text "$work/help.txt"
grep -qF '<code>Property Handle As Integer</code></td><td>Read and write.</td>' "$records/NSLayoutManagerQZV.html" ||
  fail "the unprobed page does not show the record"
# What a user cannot act on stays in the reports: no flags word, flag byte
# or forSystemUse on any page, probed or not.
grep -lE 'flags 0x|forSystemUse' "$records"/*.html "$help"/*.html && fail "a record's flags or forSystemUse on a page"
grep -l '<td>[Aa]nswers \|<td>[Rr]eads \|class="raises"' "$records"/*.html && fail "an unprobed page says what a member answered"
grep -q '<figure>' "$records"/*.html && fail "an unprobed page holds a picture drawn by the plugin"
grep -qF '<h3><a href="notices.html">Licence and notices</a></h3>' "$records/index.html" || fail "the index does not link the help text's page"
grep -qF '<title>Licence and notices</title>' "$records/notices.html" && grep -qF '<p>MIT License &amp; notices</p>' "$records/notices.html" ||
  fail "the help text's page: $(cat "$records/notices.html" 2>/dev/null | tail -3)"
pass

mkdir -p "$outdir"
shot=$outdir/help-index.png
rm -f "$shot"
"${browser[@]}" --screenshot="$shot" --window-size=1000,1400 "file://$help/index.html" >/dev/null 2>&1
[ "$(identify -format '%w x %h' "$shot")" = "1000 x 1400" ] || fail "screenshot: $(identify "$shot" 2>&1)"
[ "$(convert "$shot" -format '%k' info:)" -gt 50 ] || fail "screenshot is blank"
pass

# --- the package's pages -----------------------------------------------------------
# The help the package ships (SHIPPED, as `make package` wrote it) says what
# each member answered: its pages are, byte for byte, those a probed run
# writes from the package's help text (scripts/help_text.sh).
if [ -n "$shipped" ]; then
  [ -f "$shipped/index.html" ] || fail "$shipped holds no help (make package)"
  "$root/scripts/help_text.sh" "$work/package-help.txt"
  "$inspector" --format html --probe --help-text "$work/package-help.txt" --out "$work/Shipped" "$plugin" >/dev/null ||
    fail "the probed run of the package's help failed"
  diff -r "$work/Shipped" "$shipped" >"$work/diff" ||
    fail "the package's help ($shipped) is not what a probed run writes (< probed, > shipped): $(head -n 6 "$work/diff")"
  pass
fi

# --- a plugin whose records need escaping ---------------------------------------------
odd=$work/odd
check_folder "$escape" "$odd"
page=$odd/Odd___Name.html
[ -f "$page" ] || fail "no page for the odd class: $(ls "$odd")"
grep -qF '<code>Function Compare(limit as <a href="#' "$page" && fail "a host type linked"
grep -qF '<code>Function Compare(limit as Integer, pattern as String = &quot;a&lt;b &amp; &#39;c&#39;&quot;) as Boolean</code>' "$page" ||
  fail "declaration not escaped: $(grep -o 'Compare[^<]*' "$page" | head -1)"
grep -qF '<title>Class Odd&lt;&amp;&quot;Name</title>' "$page" || fail "title not escaped"
grep -qF 'Base&lt;T&gt; &amp; &quot;Co&quot;' "$page" || fail "superclass name not escaped"
grep -qF 'Const Marker = &quot;&lt;&amp;&gt;&quot;' "$page" || fail "constant not escaped"
grep -qF '<code>Base&lt;T&gt; &amp; &quot;Co&quot;</code>' "$odd/companions.html" || fail "the foreign superclass is not escaped among the other plugins' types"
# In the browser the texts are the plugin's own characters, and nothing in
# them became markup (the serialised DOM writes < and & back as entities).
grep -qF "<code>Function Compare(limit as Integer, pattern as String = \"a&lt;b &amp; 'c'\") as Boolean</code>" "${page%.html}.dom" ||
  fail "the browser does not show the declaration as written"
grep -qF '<title>Class Odd&lt;&amp;"Name</title>' "${page%.html}.dom" || fail "the browser's title differs"
grep -qE '<b[ >]|<T>' "${page%.html}.dom" && fail "record text became markup"
grep -qF 'href="Odd___Name.html"' "$odd/index.dom" || fail "index does not link the odd class"
grep -qF '<title>Odd&lt;&amp;&quot;Name' "$odd/index.html" && fail "the index is titled by a class, not the plugin"
grep -qF '<h1>help_escape</h1>' "$odd/index.html" || fail "the index is not titled by the plugin"
grep -q 'class="version"' "$odd/index.html" && fail "a version for a plugin whose file states none"
pass

# Someone else's plugin: not a word of NSText's, probed or not.
odd_probed=$work/odd-probed
check_folder "$escape" "$odd_probed" --probe
for dir in "$odd" "$odd_probed"; do
  grep -liE 'NSText|QZV|Windows and Linux|Cocoa|macOS|of the family' "$dir"/*.html && fail "$dir: NSText's words in another plugin's help"
done
grep -qF '<th>Seen when called with made-up arguments</th>' "$odd_probed/Odd___Name.html" ||
  fail "another plugin's probed page presents what the probe saw as documentation"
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
