#!/usr/bin/env bash
# Fails on an include that points up or sideways outside the layer table of
# docs/architecture.md, and on a third-party header outside the engine module that wraps it.
# Reads both tables from that page; tests/, bench/ and build folders are not checked.
#
#   scripts/check-layers.sh [REPOSITORY]      (the ctest "layers" runs it)
set -euo pipefail

repo=$(cd "${1:-$(dirname "$0")/..}" && pwd)
doc=$repo/docs/architecture.md
if [ ! -f "$doc" ]; then
  echo "check-layers: $doc is missing" >&2
  exit 2
fi
cd "$repo"

# "path:line:text" for every include of every C++ file outside tests, benchmarks and builds.
includes=$(find . \( -path ./tests -o -path ./bench -o -path './build*' -o -path './.*' \) -prune \
             -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.c' \) -print |
           sed 's|^\./||' | LC_ALL=C sort |
           xargs -r grep -nE '^[[:space:]]*#[[:space:]]*include' || true)

awk -v doc="$doc" '
function trim(s) { gsub(/`/, "", s); gsub(/^[ \t]+|[ \t]+$/, "", s); return s }

# The table folder that holds `path` (the longest one that is a prefix), or "".
function folderOf(path,    f, best) {
  best = ""
  for (f in known)
    if (index(path, f "/") == 1 && length(f) > length(best)) best = f
  return best
}

function fail(where, what) { print where ": " what; ++errors }

BEGIN {
  section = ""
  while ((getline line < doc) > 0) {
    if (line ~ /^<!-- (layers|headers|exceptions):/) {
      section = line; sub(/^<!-- /, "", section); sub(/:.*/, "", section); header = 1; continue
    }
    if (line ~ /^<!-- \//) { section = ""; continue }
    if (section == "" || line !~ /^\|/) continue
    if (line ~ /^\|[-| :]+\|$/) { header = 0; continue }
    if (header) continue
    n = split(line, cell, "|")
    if (section == "layers") {
      f = trim(cell[2]); known[f] = 1; ++rows
      m = split(trim(cell[3]), uses, /[ ,]+/)
      for (i = 1; i <= m; ++i) if (uses[i] != "") { reach[f, uses[i]] = 1; known[uses[i]] = 1 }
    } else if (section == "headers") {
      ++libs; libName[libs] = trim(cell[2])
      libPrefixes[libs] = trim(cell[3]); libHomes[libs] = " " trim(cell[4]) " "
    } else {
      exception[trim(cell[2]), trim(cell[3])] = 1
    }
  }
  if (!rows) { print "check-layers: no layer table in " doc; broken = 1; exit 2 }
  # What each folder reaches through the rows below it (transitive closure).
  for (k in known)
    for (i in known)
      if ((i, k) in reach)
        for (j in known)
          if ((k, j) in reach) reach[i, j] = 1
}

{
  path = $0; sub(/:.*/, "", path)
  rest = substr($0, length(path) + 2); lineNo = rest; sub(/:.*/, "", lineNo)
  text = substr(rest, length(lineNo) + 2)
  where = path ":" lineNo
  from = folderOf(path)
  if (from == "") {
    top = path; sub(/\/.*/, "", top)
    if (!(top in unplaced)) {
      unplaced[top] = 1
      fail(path, "the folder " top "/ is not in the layer table of docs/architecture.md")
    }
    next
  }
  ++checked
  if (match(text, /"[^"]*"/)) {
    inc = substr(text, RSTART + 1, RLENGTH - 2)
    to = folderOf(inc)
    if (to == "") {
      if (inc !~ /\//) fail(where, "includes \"" inc "\": name headers by their path from the repository root")
      else fail(where, "includes \"" inc "\", which is in no folder of the layer table")
    } else if (to != from && !((from, to) in reach)) {
      fail(where, "includes \"" inc "\": " from "/ may not use " to "/ (docs/architecture.md)")
    }
  } else if (match(text, /<[^>]*>/)) {
    inc = substr(text, RSTART + 1, RLENGTH - 2)
    base = inc; sub(/.*\//, "", base)
    for (k = 1; k <= libs; ++k) {
      m = split(libPrefixes[k], prefixes, /[ ,]+/)
      for (i = 1; i <= m; ++i) {
        if (prefixes[i] == "" || index(inc, prefixes[i]) != 1) continue
        if (index(libHomes[k], " " from " ")) break
        if ((path, inc) in exception || (path, base) in exception) { usedException[path, base] = 1; break }
        fail(where, "includes <" inc ">: " libName[k] " headers belong in" libHomes[k] "only")
        break
      }
    }
  }
}

END {
  if (broken) exit 2
  for (e in exception) {
    split(e, pb, SUBSEP); b = pb[2]; sub(/.*\//, "", b)
    if (!((pb[1], b) in usedException))
      print "check-layers: note: " pb[1] " no longer includes " pb[2] "; drop its exception from docs/architecture.md"
  }
  if (errors) { print "check-layers: " errors " include(s) outside docs/architecture.md"; exit 1 }
  print "check-layers: " checked " includes follow docs/architecture.md"
}
' <<<"$includes"
