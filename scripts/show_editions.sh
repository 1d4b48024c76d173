#!/usr/bin/env bash
# The editions' table that `make` ends with: each edition's shipped binary,
# its size, and whether the inspector of its own target (editions.txt says how
# it runs) loaded it in the simulated host of the inspector's default host
# version, the newest the plugin knows, with the number of registrations it
# made there. Fails when any edition did not load; the inspector's whole
# report is then in build/logs/show-FOLDER.json.
#   scripts/show_editions.sh
set -uo pipefail
cd "$(dirname "$0")/.."
mkdir -p build/logs
failed=0 version= rows=
while read -r folder; do
  binary=$(scripts/editions.sh get "$folder" binary)
  read -ra inspector <<<"$(scripts/editions.sh get "$folder" inspector)"
  report=build/logs/show-${folder// /-}.json
  size=$(stat -c %s "$binary" 2>/dev/null || echo -)
  "${inspector[@]}" --format json "$binary" >"$report" 2>"${report%.json}.err"
  status=$?
  failure=$(jq -r '.failure // empty' "$report" 2>/dev/null)
  count=$(jq -r '.registered | length' "$report" 2>/dev/null)
  [ -n "$version" ] || version=$(jq -r '"\(.hostVersion) (\(.hostRelease))" // empty' "$report" 2>/dev/null)
  if [ $status -eq 0 ] && [ -z "$failure" ] && [ -n "$count" ]; then
    loaded=yes
  else
    loaded="NO (exit $status${failure:+: $failure})"; count=-; failed=1
  fi
  rows+=$(printf '%-16s %9s  %-28s %s' "$folder" "$size" "$loaded" "$count")$'\n'
done < <(scripts/editions.sh folders)
echo "The editions, each loaded by the inspector of its own target in the simulated host of ${version:-its default host version}:"
printf '%-16s %9s  %-28s %s\n' edition bytes "loaded" registrations
printf '%s' "$rows"
[ $failed -eq 0 ] || echo "an edition did not load; its report and errors: build/logs/show-*.json, *.err"
exit $failed
