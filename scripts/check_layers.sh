#!/usr/bin/env bash
# Fails when a file includes a folder above its own layer, whatever the form
# of the include: a path from the tree's root ("core/log.h" or <core/log.h>),
# a path relative to the including file ("../startup/startup.h", "family.h"),
# or the test kit's installed names (xojo_plugin_testkit/..., the headers of
# kit/include/, and under xojo_plugin_testkit/internal/ the copies of those
# of interface/).
# Fails too when the layer tables of docs/developing.md say otherwise than the
# tables below.
#   scripts/check_layers.sh [ROOT]
#
# The plugin's layers, lowest first; each may include itself and those below.
layers=(interface core hostvalues registry classes controls startup)
# Beside the plugin, what each folder may include besides itself: the
# process runner stands on nothing of ours, the simulated host on the
# interface alone, the plugin test kit on the simulated host and the runner;
# the tools (the inspector) on the kit's public headers, the simulated host
# and the runner, and the example plugin on the kit's public headers. The
# black-box suites stand on the kit's public headers, our test support (the
# one place they reach past the kit) and the interface, never on the
# simulated host itself. The other tests, benchmarks and fuzzers link the
# plugin's sources and may include any of it.
declare -A beside=([runner]="" [hostsim]="interface" [kit]="hostsim interface runner"
                   [tools]="kit/include hostsim interface runner" [examples]="kit/include interface"
                   [tests/blackbox]="kit/include tests/support interface")

set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
fail() { echo "FAIL: $*" >&2; exit 1; }

# --- the tables of docs/developing.md -------------------------------------------
# Its layer table lists the layers' folders in order; its table of the
# folders beside the plugin says what each includes.
readme=docs/developing.md
table() {  # the rows of the table under the header line that begins with $1
  awk -v h="$1" 'index($0, h) == 1 {t = 1; next} t && /^\|/ {print; next} t {exit}' "$readme" | sed 1d
}
folders_of() { grep -oE '`[a-z_/]+/`' | tr -d '`' | sed 's|/$||'; }
said=$(table '| Layer | Folder |' | cut -d'|' -f3 | folders_of | tr '\n' ' ')
[ "$said" = "${layers[*]} " ] || fail "$readme's layers are \"$said\", this check's \"${layers[*]}\""
rows=$(table '| Folder | Includes |')
[ -n "$rows" ] || fail "$readme has no table | Folder | Includes | of the folders beside the plugin"
declare -A told=()
while IFS='|' read -r _ folder includes _; do
  folder=$(folders_of <<<"$folder" | head -n 1)
  [ -n "${beside[$folder]+set}" ] || folder=${folder%%/*}  # tools/inspector/: tools
  [ -n "${beside[$folder]+set}" ] || continue
  told[$folder]=1
  [ "$(folders_of <<<"$includes" | sort | tr '\n' ' ')" = "$(tr ' ' '\n' <<<"${beside[$folder]}" | sed '/^$/d' | sort | tr '\n' ' ')" ] ||
    fail "$readme says $folder/ includes \"$(folders_of <<<"$includes" | tr '\n' ' ')\", this check \"${beside[$folder]}\""
done <<<"$rows"
for folder in "${!beside[@]}"; do
  [ -n "${told[$folder]+set}" ] || fail "$readme's table of the folders beside the plugin has no row for $folder/"
done

# --- the includes --------------------------------------------------------------------
declare -A allowed
for ((i = 0; i < ${#layers[@]}; i++)); do
  allowed[${layers[$i]}]="${layers[*]:0:$((i + 1))}"
done
for folder in "${!beside[@]}"; do allowed[$folder]="$folder ${beside[$folder]}"; done
# Every part of the tree an include may reach: the longest that a path
# begins with is the part it reaches.
parts=("${layers[@]}" "${!beside[@]}" kit/include tests tests/support bench fuzz)

# The path from the root that an include names, or nothing for a header of
# the system: quoted names are looked up beside the including file first.
resolve() {  # FILE QUOTE NAME
  local dir path
  dir=$(dirname "$1")
  if [ "$2" = '"' ] && [ -e "$dir/$3" ]; then
    path=$(realpath -m --relative-to=. "$dir/$3")
    case $path in ../*) return ;; esac  # outside the tree
    echo "$path"; return
  fi
  case $3 in
    xojo_plugin_testkit/internal/*) echo "interface/${3#xojo_plugin_testkit/internal/}" ;;
    xojo_plugin_testkit/*) echo "kit/include/$3" ;;
    */*) case " ${parts[*]} " in
           *" ${3%%/*} "*) echo "$3" ;;
           *) [ ! -e "$3" ] || echo "$3" ;;
         esac ;;
  esac
  return 0
}
part_of() {  # PATH: the part of the tree it lies in, or nothing
  local p best=
  for p in "${parts[@]}"; do
    case $1 in "$p"/*) [ ${#p} -gt ${#best} ] && best=$p ;; esac
  done
  echo "$best"
}

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
bad=0 checked=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line text; do
    [[ $text =~ $include ]] || continue
    path=$(resolve "$file" "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")
    [ -n "$path" ] || continue  # a header of the system
    checked=$((checked + 1))
    case $path in "$folder"/*) continue ;; esac  # its own folder
    target=$(part_of "$path")
    case " ${allowed[$folder]} " in
      *" $target "*) ;;
      *) echo "$file:$line: $folder/ includes $path (${target:-outside the checked folders}), which it does not stand on"; bad=1 ;;
    esac
  done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$folder" \
             --include='*.h' --include='*.cpp' || true)
done
[ "$checked" -gt 0 ] || fail "no include found to check"
[ $bad -eq 0 ] && echo "layers: $checked includes in ${#allowed[@]} folders, every one points down"
exit $bad
