#!/usr/bin/env bash
# "lxcli status" beside the floor under it (bench/boden/lxboden.cpp: settings read, key derived,
# the tables opened), on the same books, warm cache, in turn RUNS times each. Prints the
# medians of wall time and CPU time (user + system) of both and their difference.
#
#   bench/boden.sh [-r RUNS] [-b BUILD] BUECHERVERZEICHNIS
#
# The books of bench/gegen_ledger.sh serve: /dev/shm/lx-gegen-ledger/jahr10000/buecher.
set -euo pipefail
hier=$(cd "$(dirname "$0")" && pwd)
runs=21
build=$hier/../build
while [ $# -gt 1 ]; do
  case $1 in
    -r) runs=$2; shift 2 ;;
    -b) build=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || { sed -n '2,8p' "$0"; exit 2; }
buecher=$1
lxcli=$build/lxcli/lxcli
boden=$build/bench/lxboden
[ -x "$lxcli" ] && [ -x "$boden" ] || { echo "build lxcli and lxboden first (cmake --build build --target lxcli lxboden)" >&2; exit 1; }
command -v perf >/dev/null || [ -x /usr/bin/time ] || { echo "neither perf nor GNU time (/usr/bin/time) is installed" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# "wall-seconds cpu-seconds" of one run, output discarded. The CPU time comes from perf (task
# clock, to the microsecond) where it is installed, else from GNU time (to 10 ms).
messe() {
  local t0 t1 cpu
  t0=$EPOCHREALTIME
  if command -v perf >/dev/null; then
    perf stat -x, -e task-clock -o "$tmp/zeit" "$@" >/dev/null 2>"$tmp/fehler" || { cat "$tmp/fehler" >&2; exit 1; }
    t1=$EPOCHREALTIME
    cpu=$(awk -F, '/task-clock/ { printf "%.4f", $1 / 1000 }' "$tmp/zeit")
  else
    /usr/bin/time -f '%U %S' -o "$tmp/zeit" "$@" >/dev/null 2>"$tmp/fehler" || { cat "$tmp/fehler" >&2; exit 1; }
    t1=$EPOCHREALTIME
    cpu=$(tail -n 1 "$tmp/zeit" | awk '{ print $1 + $2 }')
  fi
  awk -v a="$t0" -v b="$t1" -v c="$cpu" 'BEGIN { printf "%.4f %s\n", b - a, c }'
}
messe "$lxcli" -C "$buecher" status >/dev/null  # warm cache
for ((i = 0; i < runs; i++)); do
  messe "$boden" "$buecher" >> "$tmp/boden"
  messe "$lxcli" -C "$buecher" status >> "$tmp/status"
done
bw=$(cut -d' ' -f1 "$tmp/boden" | median); bc=$(cut -d' ' -f2 "$tmp/boden" | median)
sw=$(cut -d' ' -f1 "$tmp/status" | median); sc=$(cut -d' ' -f2 "$tmp/status" | median)
awk -v bw="$bw" -v bc="$bc" -v sw="$sw" -v sc="$sc" -v n="$runs" 'BEGIN {
  printf "%d runs each, medians       wall ms   CPU ms\n", n
  printf "floor (lxboden)            %7.1f  %7.1f\n", bw * 1000, bc * 1000
  printf "lxcli status               %7.1f  %7.1f\n", sw * 1000, sc * 1000
  printf "status above the floor     %7.1f  %7.1f\n", (sw - bw) * 1000, (sc - bc) * 1000 }'
