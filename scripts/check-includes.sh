#!/usr/bin/env bash
# Holds the includes of src/ to the module graph: a file may include the headers of its own
# module and of the modules its module declares that it depends on, nothing else. The graph
# is read from the CMake files that build the libraries (src/CMakeLists.txt), so the check
# and the build cannot tell two stories: a module is a sentrel_module(NAME FOLDER DEPS ...)
# call, and the project modules that a target_link_libraries(NAME ...) call adds to it count
# as its dependencies too. A file belongs to the module of the deepest folder that holds it
# (src/platform/sim/x.cpp to platform/sim, not to platform).
# The module graph that README.md draws in its Layout section ("module -> dependencies", one
# line each) must say the same as the CMake files.
# Prints one line per include that breaks the rule and exits 1 when there is any.
# Usage: scripts/check-includes.sh [repository root]
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cmake_file="$root/src/CMakeLists.txt"

# One line per module, "folder dep-folder dep-folder ...". CMake comments are dropped and
# the calls are joined to one line each before they are read.
graph=$(sed -e 's/#.*//' "$cmake_file" | tr '\n' ' ' | awk '
  {
    text = $0
    while (match(text, /(sentrel_module|target_link_libraries)\([^)]*\)/)) {
      call = substr(text, RSTART, RLENGTH)
      text = substr(text, RSTART + RLENGTH)
      kind = call; sub(/\(.*/, "", kind)
      sub(/^[a-z_]+\(/, "", call); sub(/\)$/, "", call)
      n = split(call, word, /[ \t]+/)
      first = 1; while (first <= n && word[first] == "") first++
      name = word[first]
      if (kind == "sentrel_module") {
        folder[name] = word[first + 1]
        listing = 0
        for (i = first + 2; i <= n; i++) {
          if (word[i] == "DEPS") { listing = 1; continue }
          if (word[i] ~ /^[A-Z]+$/) { listing = 0; continue }
          if (listing && word[i] != "") deps[name] = deps[name] " " word[i]
        }
      } else {
        for (i = first + 1; i <= n; i++) if (word[i] !~ /^(PUBLIC|PRIVATE|INTERFACE)$/) links[name] = links[name] " " word[i]
      }
    }
  }
  END {
    for (name in folder) {
      line = folder[name]
      m = split(deps[name] " " links[name], dep, " ")
      for (i = 1; i <= m; i++) if (dep[i] in folder) line = line " " folder[dep[i]]
      print line
    }
  }')

if [ -z "$graph" ]; then
  echo "check-includes: no sentrel_module calls found in $cmake_file" >&2
  exit 2
fi

# The README's graph, in the same form as the one read from CMake, both sorted.
normalize() {
  awk '{
    delete seen; m = 0
    for (i = 2; i <= NF; i++) if ($i != "->" && !($i in seen)) { seen[$i] = 1; dep[++m] = $i }
    for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (dep[j] < dep[i]) { t = dep[i]; dep[i] = dep[j]; dep[j] = t }
    line = $1
    for (i = 1; i <= m; i++) line = line " " dep[i]
    print line
  }' | sort
}
readme_graph=$(awk '/^## /{ layout = ($0 == "## Layout") } layout && /^    [a-z][a-z0-9\/]* +->/' "$root/README.md")
graph_drift=0
if ! diff <(normalize <<<"$graph") <(normalize <<<"$readme_graph") >/dev/null; then
  echo "README.md: the module graph of the Layout section differs from src/CMakeLists.txt (< CMake, > README):"
  diff <(normalize <<<"$graph") <(normalize <<<"$readme_graph") | grep '^[<>]' || true
  graph_drift=1
fi

# Every project include of every file under src/, as "file:line:included path"; then the
# module of each side, the deepest module folder that holds it.
cd "$root"
grep -rHn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"]+"' src |
  awk -v graph="$graph" '
  BEGIN {
    count = split(graph, lines, "\n")
    for (i = 1; i <= count; i++) {
      n = split(lines[i], word, " ")
      module[word[1]] = 1
      for (j = 2; j <= n; j++) allowed[word[1], word[j]] = 1
    }
  }
  function module_of(path,    dir) {
    dir = path
    while (sub(/\/[^\/]*$/, "", dir)) if (dir in module) return dir
    return ""
  }
  {
    split($0, part, ":")
    file = part[1]; line = part[2]
    included = $0; sub(/^[^"]*"/, "", included); sub(/".*$/, "", included)
    own = module_of(substr(file, 5))
    target = module_of(included)
    if (own == "") { printf "%s:%s: the file lies in no module of src/CMakeLists.txt\n", file, line; bad = 1; next }
    if (target == "" || target == own || (own, target) in allowed) next
    printf "%s:%s: includes %s, but module %s does not depend on module %s\n", file, line, included, own, target
    bad = 1
  }
  END { exit bad }' || exit 1
exit $graph_drift
