#!/usr/bin/env bash
# Installs, builds and starts the program on a fresh copy of the sample books.
set -euo pipefail
quelle="$(cd "$(dirname "$0")/.." && pwd)"
bash "$quelle/scripts/build.sh"
arbeit="$(mktemp -d "${TMPDIR:-/tmp}/lx-muster-XXXXXX")"
cp "$quelle"/muster/* "$arbeit"/
rm -f "$arbeit/lx.sperre"
cd "$arbeit"
echo "Arbeitsverzeichnis: $arbeit"
exec "$quelle/build/lx"
