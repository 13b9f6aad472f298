#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts lxcli and lx (offscreen) from there,
# on new books and on a copy of the installed sample year.
set -euo pipefail
build="$1"
arbeit="$(mktemp -d "${TMPDIR:-/tmp}/lx-installation-XXXXXX")"
trap 'rm -rf "$arbeit"' EXIT
prefix="$arbeit/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for datei in bin/lx bin/lxcli bin/enginecheck lib/lx/lxpdf share/lx/Talpo-Hilfe.html share/lx/muster/journal.DB \
             share/lx/muster/Talpo.Ini share/applications/lx.desktop \
             share/icons/hicolor/scalable/apps/lx.svg share/man/de/man1/lxcli.1 share/man/de/man1/lx.1 \
             share/man/man1/lx.1 share/doc/lx/copyright share/doc/lx/changelog.gz; do
  [ -e "$prefix/$datei" ] || { echo "nicht installiert: $datei"; exit 1; }
done
grep -q '^Categories=Office;Finance;$' "$prefix/share/applications/lx.desktop"
grep -q '^License: GPL-3.0-or-later$' "$prefix/share/doc/lx/copyright"
zcat "$prefix/share/doc/lx/changelog.gz" | head -1 | grep -q '^lx (' || { echo "changelog.gz unlesbar"; exit 1; }
# The manual pages are well-formed for man (no warnings of groff).
if command -v groff >/dev/null; then
  for seite in lx.1 lxcli.1; do
    [ -z "$(groff -k -man -Tutf8 -ww -z "$prefix/share/man/man1/$seite" 2>&1)" ] || { echo "Handbuchseite $seite fehlerhaft"; exit 1; }
  done
fi

# lxcli from the installed place, with -C instead of a change of directory.
neu="$arbeit/Buecher 2026"
mkdir "$neu"
ausgabe="$(cd / && "$prefix/bin/lxcli" -C "$neu" anlegen --muster)"
[ "$ausgabe" = "Bücher mit Musterkontenplan angelegt." ] || { echo "anlegen: $ausgabe"; exit 1; }
[ -e "$neu/kntplan.DB" ] && [ -e "$neu/Talpo.Ini" ]
"$prefix/bin/lxcli" -C "$neu" pruefe-ok >/dev/null

muster="$arbeit/muster"
cp -r "$prefix/share/lx/muster" "$muster"
"$prefix/bin/lxcli" -C "$muster" pruefe-ok >/dev/null
# The installed lxcli links no Qt and writes its PDFs through the installed helper.
if ldd "$prefix/bin/lxcli" | grep -qi 'libqt'; then echo "lxcli lädt Qt"; exit 1; fi
"$prefix/bin/lxcli" -C "$muster" druck kontoplan --pdf plan.pdf >/dev/null 2>&1 || { echo "PDF aus lxcli fehlt"; exit 1; }
[ "$(head -c 5 "$muster/plan.pdf")" = "%PDF-" ] || { echo "PDF aus lxcli unlesbar"; exit 1; }
rm -f "$muster/plan.pdf" "$muster/kontoplan.csv"
"$prefix/bin/lxcli" -C "$arbeit/fehlt" status >/dev/null 2>&1 && { echo "-C auf ein fehlendes Verzeichnis angenommen"; exit 1; }

# lx from the installed place on the sample copy, named as its argument: it has opened the books
# when it holds their lock.
QT_QPA_PLATFORM=offscreen "$prefix/bin/lx" "$muster" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do
  grep -q "^lx $pid" "$muster/lx.sperre" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
offen=0
grep -q "^lx $pid" "$muster/lx.sperre" 2>/dev/null && offen=1
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ "$offen" = 1 ] || { echo "lx hat die Musterbücher nicht geöffnet"; exit 1; }
echo "Installation in $prefix: in Ordnung"
