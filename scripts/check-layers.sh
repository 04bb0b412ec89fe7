#!/usr/bin/env bash
# Fails when a file includes a folder it may not: an engine folder (src/platform/<folder>) an app
# library or a folder above it, an app library one above it, or anything outside the backends SDL,
# libcurl or emscripten headers or the browser's #ifdef. The graph below is the one CMakeLists.txt
# links; given a configured build folder (scripts/check-layers.sh build) the script also checks that
# the build's targets link exactly these edges, so the two cannot drift apart. Test files
# (*_test.cpp, *TestSupport.h, *fixture.h) may include any engine folder, but an engine test no app
# library.
set -euo pipefail
cd "$(dirname "$0")/.."

# <folder>: the folders its files may include besides its own. Engine folders are platform/<name>;
# backends/desktop covers its native/ subfolder.
declare -A ALLOWED=(
  [platform/core]=""
  [platform/data]="platform/core"
  [platform/net]="platform/core"
  [platform/services]="platform/core platform/data"
  [platform/media]="platform/core platform/data"
  [platform/render]="platform/core platform/media platform/services"
  [platform/input]="platform/core"
  [platform/ui]="platform/core platform/input platform/media platform/render"
  [platform/brushcanvas]="platform/core platform/data platform/media platform/render platform/services platform/ui"
  [platform/app]="platform/core platform/data platform/input platform/render platform/services platform/ui"
  [platform/devwidgets]="platform/core platform/input platform/render"
  [platform/testing]="platform/app platform/brushcanvas platform/core platform/data"
  [platform/backends]="platform/app platform/core platform/data platform/input platform/media platform/net platform/render platform/services platform/ui"
  [services]="platform/core platform/net platform/services"
  [phototrace]="platform/core"
  [shell]="platform/brushcanvas platform/core platform/data platform/input platform/media platform/net platform/render platform/services platform/ui phototrace services"
  [bucket]="platform/brushcanvas platform/core platform/data platform/input platform/media platform/render platform/services platform/ui services shell"
  [pixel]="platform/core platform/data platform/input platform/media platform/render platform/services platform/ui bucket services shell"
  [stroke]="platform/core platform/input platform/render platform/services platform/ui bucket shell"
  [brush]="platform/brushcanvas platform/core platform/data platform/input platform/render platform/services platform/ui bucket services shell"
)
APP_LIBS="services phototrace shell bucket pixel stroke brush"

# The folder an include names or a file sits in: platform/<name>, platform/backends or an app library.
folder_of() {
  local p=$1
  case $p in
    platform/backends/*) echo platform/backends ;;
    platform/*) p=${p#platform/}; echo "platform/${p%%/*}" ;;
    *) echo "${p%%/*}" ;;
  esac
}

failures=0
fail() { echo "check-layers: $*" >&2; failures=$((failures + 1)); }

while IFS= read -r file; do
  rel=${file#src/}
  [ "$rel" = main.cpp ] && continue
  own=$(folder_of "$rel")
  [ -n "${ALLOWED[$own]+set}" ] || { fail "$file: its folder $own is not in the graph"; continue; }
  is_test=0
  case $file in *_test.cpp|*TestSupport.h|*fixture.h) is_test=1 ;; esac
  while IFS=: read -r line inc; do
    inc=${inc#*\"}; inc=${inc%\"*}
    [[ $inc == */* ]] || continue
    target=$(folder_of "$inc")
    [ "$target" = "$own" ] && continue
    [ -n "${ALLOWED[$target]+set}" ] || continue  # not one of ours (a library's header)
    if [ $is_test = 1 ]; then
      [[ $own == platform/* && " $APP_LIBS " == *" $target "* ]] && fail "$file:$line: an engine test includes the app library $target"
      continue
    fi
    [[ " ${ALLOWED[$own]} " == *" $target "* ]] || fail "$file:$line: $own may not include $target ($inc)"
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  if [[ $own != platform/backends ]]; then
    grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|curl/|emscripten)' "$file" | sed "s#^#$file:#" |
      while read -r hit; do echo "check-layers: $hit: only backends/ include SDL, libcurl or emscripten" >&2; echo x; done | grep -q x &&
      failures=$((failures + 1))
  fi
  if [[ $rel != platform/backends/web/* ]] && grep -qn '__EMSCRIPTEN__' "$file"; then
    fail "$file: the browser's #ifdef belongs in backends/web/ (CMake chooses the variant)"
  fi
done < <(find src -name '*.cpp' -o -name '*.h' | sort)

# The build's own graph: every direct link between our targets must be an edge above, and back.
if [ $# -ge 1 ]; then
  build=$1
  dot=$(mktemp -d)
  trap 'rm -rf "$dot"' EXIT
  cmake --graphviz="$dot/graph.dot" "$build" >/dev/null
  name_of() {  # a target's folder
    case $1 in
      platform_backend) echo platform/backends ;;
      platform_*) echo "platform/${1#platform_}" ;;
      *) echo "$1" ;;
    esac
  }
  declare -A node
  while read -r id label; do node[$id]=$label; done < <(sed -nE 's/^[[:space:]]*"(node[0-9]+)" \[ label = "([^"]+)".*/\1 \2/p' "$dot/graph.dot")
  declare -A built
  while read -r from to; do
    a=${node[$from]:-}; b=${node[$to]:-}
    fa=$(name_of "$a"); fb=$(name_of "$b")
    [ -n "${ALLOWED[$fa]+set}" ] && [ -n "${ALLOWED[$fb]+set}" ] || continue
    built["$fa $fb"]=1
    [[ " ${ALLOWED[$fa]} " == *" $fb "* ]] || fail "the build links $a to $b, which the graph here does not allow"
  done < <(sed -nE 's/^[[:space:]]*"(node[0-9]+)" -> "(node[0-9]+)".*/\1 \2/p' "$dot/graph.dot")
  for own in "${!ALLOWED[@]}"; do
    for dep in ${ALLOWED[$own]}; do
      [ -n "${built["$own $dep"]+set}" ] || fail "the graph here lets $own include $dep, but the build does not link them"
    done
  done
fi

if [ $failures -gt 0 ]; then
  echo "check-layers: $failures problem(s)" >&2
  exit 1
fi
echo "check-layers: every include keeps to the layers"
