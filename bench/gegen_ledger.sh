#!/usr/bin/env bash
# The whole-year reports of lx side by side with the nearest report of `ledger` (Debian package
# ledger 3.3) on the same synthetic year, built from ../shared/peer-year/ (gen.py, zu_lxcli.py).
#
#   bench/gegen_ledger.sh [-r RUNS] [-b LXCLI] [-w WORKDIR] [-q PEERYEAR] [--behalten] [SIZE ...]
#
# SIZE: transactions of the year (default: 10000 100000). For each size the script writes the
# plain-text journal, builds the same year as lx books through `lxcli skript` (once per run, as one step, on
# /dev/shm: building 100,000 postings on disk takes many minutes) and then runs every pair of
# commands RUNS times (default 5), lx and ledger in turn, warm cache. It prints per size a table
# of the medians: wall time of each, their ratio, peak resident memory (GNU time %M) of each, and
# the CPU time of each and their ratio, which a busy machine disturbs less than the wall time.
# --behalten keeps books that an earlier run built in WORKDIR (same size) instead of building anew.
# ledger is installed with apt-get when it is missing (needs root).
set -euo pipefail

hier=$(cd "$(dirname "$0")" && pwd)
runs=5
lxcli=${LXCLI:-$hier/../build/lxcli/lxcli}
work=/dev/shm/lx-gegen-ledger
peer=${PEER_YEAR:-$hier/../../shared/peer-year}
behalten=0
groessen=()
while [ $# -gt 0 ]; do
  case $1 in
    -r) runs=$2; shift 2 ;;
    -b) lxcli=$2; shift 2 ;;
    -w) work=$2; shift 2 ;;
    -q) peer=$2; shift 2 ;;
    --behalten) behalten=1; shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) groessen+=("$1"); shift ;;
  esac
done
[ ${#groessen[@]} -gt 0 ] || groessen=(10000 100000)
[ -d "$peer" ] || peer=/work/shared/peer-year
lxcli=$(readlink -f "$lxcli")
[ -x "$lxcli" ] || { echo "lxcli not found: $lxcli (build it: cmake --build build --target lxcli)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is missing" >&2; exit 1; }
if ! command -v ledger >/dev/null; then
  echo "installing ledger ..." >&2
  apt-get install -y ledger >/dev/null || { echo "cannot install ledger" >&2; exit 1; }
fi
mkdir -p "$work"

# The pairs: lx verb (run with -C BOOKS) | ledger arguments (after -f JOURNAL).
# The first six are the measurements the speed work started from (with `reg`, every posting, as
# the peer that prints as much as the print of every account); then the annual reports.
paare=(
  "druck konten --konto BANK|reg ^Aktiva:2800\\ Bank\$"
  "druck gruppensummen|bal"
  "druck konten --modus 2|bal"
  "druck konten --modus 2|reg"
  "druck journal --modus 1|print"
  "pruefe-ok|bal"
  "status|bal"
  "ear|bal ^Aufwand ^Ertrag"
  "ig|reg -M Vorsteuer"
  "pruefen|bal"
  "export|csv"
)

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs a command with output discarded; prints "seconds KiB exitcode cpu-seconds". The CPU time
# is perf's task clock (to the microsecond, GNU time's small share included) where perf is
# installed, else GNU time's user + system time (to 10 ms).
messe() {
  local t0 t1 rc=0 cpu
  t0=$EPOCHREALTIME
  if [ $mitperf = 1 ]; then
    perf stat -x, -e task-clock -o "$work/perf.txt" /usr/bin/time -f '%M %U %S' -o "$work/zeit.txt" "$@" \
      >/dev/null 2>"$work/fehler.txt" || rc=$?
  else
    /usr/bin/time -f '%M %U %S' -o "$work/zeit.txt" "$@" >/dev/null 2>"$work/fehler.txt" || rc=$?
  fi
  t1=$EPOCHREALTIME
  read -r kib user sys < <(tail -n 1 "$work/zeit.txt")
  if [ $mitperf = 1 ]; then cpu=$(awk -F, '/task-clock/ { printf "%.4f", $1 / 1000 }' "$work/perf.txt")
  else cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }'); fi
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }') $kib $rc $cpu"
}
mitperf=0
perf stat -e task-clock true >/dev/null 2>&1 && mitperf=1

baue() {
  local n=$1 dir=$work/jahr$n
  local journal=$dir/jahr.journal skript=$dir/jahr.lxs buecher=$dir/buecher
  if [ $behalten = 1 ] && [ -f "$dir/fertig" ]; then return; fi
  rm -rf "$dir"; mkdir -p "$buecher"
  python3 "$peer/gen.py" -n "$n" --seed 42 --year 2024 -o "$journal"
  python3 "$peer/zu_lxcli.py" "$journal" > "$skript"
  local t0=$EPOCHREALTIME
  # The accounts' groups carry the company code H (third character): `ear` writes its statement.
  (cd "$buecher" && "$lxcli" anlegen >/dev/null && python3 "$peer/zu_lxcli.py" --ini >> Talpo.Ini &&
     printf '[Firmenkennungen]\nH=Handel\n' >> Talpo.Ini &&
     "$lxcli" skript "$skript" --alles-oder-nichts > "$dir/skript.log")
  echo "books of $n transactions built in $(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }') s" >&2
  touch "$dir/fertig"
}

for n in "${groessen[@]}"; do
  baue "$n"
  dir=$work/jahr$n
  echo
  echo "## $n transactions ($(basename "$lxcli") $(cd "$hier" && git describe --always --dirty 2>/dev/null || echo ?), ledger $(ledger --version | head -n 1 | awk '{print $2}' | tr -d ,), $runs paired runs, medians)"
  echo
  echo "| operation | lx s | ledger s | lx / ledger | peak MiB lx / ledger | CPU s lx / ledger | CPU lx / ledger |"
  echo "|---|---|---|---|---|---|---|"
  for paar in "${paare[@]}"; do
    IFS='|' read -r lxverb ledgerarg <<< "$paar"
    read -r -a lxa <<< "$lxverb"
    eval "lea=($ledgerarg)"
    : > "$work/lx.txt"; : > "$work/ledger.txt"; rcs=""
    for ((i = 0; i < runs; i++)); do
      read -r s k rc c < <(messe "$lxcli" -C "$dir/buecher" "${lxa[@]}")
      echo "$s $k $c" >> "$work/lx.txt"; [ "$rc" = 0 ] || rcs=" (exit $rc)"
      read -r s k rc c < <(messe ledger -f "$dir/jahr.journal" "${lea[@]}")
      echo "$s $k $c" >> "$work/ledger.txt"
    done
    lt=$(cut -d' ' -f1 "$work/lx.txt" | median); lm=$(cut -d' ' -f2 "$work/lx.txt" | median)
    gt=$(cut -d' ' -f1 "$work/ledger.txt" | median); gm=$(cut -d' ' -f2 "$work/ledger.txt" | median)
    lc=$(cut -d' ' -f3 "$work/lx.txt" | median); gc=$(cut -d' ' -f3 "$work/ledger.txt" | median)
    awk -v n="$lxverb" -v g="$ledgerarg" -v lt="$lt" -v gt="$gt" -v lm="$lm" -v gm="$gm" -v lc="$lc" -v gc="$gc" -v rc="$rcs" \
      'BEGIN { printf "| `%s`%s vs `%s` | %.3f | %.3f | %.3f | %.0f / %.0f | %.3f / %.3f | %.3f |\n", n, rc, g, lt, gt, lt / gt, lm / 1024, gm / 1024, lc, gc, lc / gc }'
  done
done
