#!/usr/bin/env bash
# Fails when a file includes a folder above its own layer.
#   scripts/check_layers.sh [ROOT]
#
# The plugin's layers, lowest first; each may include itself and those below.
layers=(interface core hostvalues registry classes controls startup)
# Beside the plugin: the process runner stands on nothing of ours, the
# simulated host on the interface alone, the plugin test kit (kit/) and the
# tools on the simulated host and the runner. Tests, benchmarks and fuzzers
# link the plugin's sources and may include any of it.
declare -A beside=([runner]="" [hostsim]="interface" [kit]="interface hostsim runner" [tools]="interface hostsim runner")

set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

declare -A allowed
for ((i = 0; i < ${#layers[@]}; i++)); do
  allowed[${layers[$i]}]="${layers[*]:0:$((i + 1))}"
done
for folder in "${!beside[@]}"; do allowed[$folder]="$folder ${beside[$folder]}"; done

# Every folder of the tree that a source may name in an include, whichever
# the form ("folder/file.h" or <folder/file.h>): an include of one of them
# must point down.
known=" ${layers[*]} ${!beside[*]} tests bench fuzz "
bad=0 checked=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line text; do
    checked=$((checked + 1))
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^/">]+)\/.*/\1/' <<<"$text")
    [ "$target" = "$text" ] && continue  # an include without a folder
    case "$known" in *" $target "*) ;; *) continue ;; esac  # a system header
    case " ${allowed[$folder]} " in
      *" $target "*) ;;
      *) echo "$file:$line: $folder/ includes $target/, which is above it"; bad=1 ;;
    esac
  done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$folder" \
             --include='*.h' --include='*.cpp' || true)
done
[ "$checked" -gt 0 ] || { echo "FAIL: no include found to check" >&2; exit 1; }
[ $bad -eq 0 ] && echo "layers: $checked includes in ${#allowed[@]} folders, every one points down"
exit $bad
