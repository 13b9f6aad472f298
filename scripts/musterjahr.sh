#!/usr/bin/env bash
# Sample books with one year of bookings of a small shop (tea, coffee and gifts; "Muster Handel
# e.U.", cash-basis books): "lxcli anlegen --muster", then a booking script for the year 2026
# run with "lxcli skript". The bookings come from a fixed-seed generator, so every run makes
# the same books; a booking that the books refuse stops the script with an error.
#
#   scripts/musterjahr.sh [--lxcli PFAD] [--ersetzen] [VERZEICHNIS]
#   scripts/musterjahr.sh --nur-skript        # writes the booking script to standard output
#
# Without VERZEICHNIS the books land in a new temporary directory, whose name is printed.
# VERZEICHNIS must hold no books unless --ersetzen is given (the sample books of the source
# tree: scripts/musterjahr.sh --ersetzen muster). The lxcli binary is --lxcli, else $LXCLI,
# else build/lxcli/lxcli.
set -euo pipefail

wurzel=$(cd "$(dirname "$0")/.." && pwd)
lxcli=${LXCLI:-$wurzel/build/lxcli/lxcli}
ziel=""
ersetzen=0
nur_skript=0
while (($#)); do
  case $1 in
    --lxcli) lxcli=$2; shift 2 ;;
    --ersetzen) ersetzen=1; shift ;;
    --nur-skript) nur_skript=1; shift ;;
    -*) echo "Aufruf: $0 [--lxcli PFAD] [--ersetzen] [VERZEICHNIS] | --nur-skript" >&2; exit 2 ;;
    *) ziel=$1; shift ;;
  esac
done

export LC_ALL=C

# ---------------------------------------------------------------------------------------------
# Generator. Amounts are whole cents; the random numbers come from the Park-Miller generator
# with a fixed seed (bash arithmetic, the same on every machine).

zufall_zustand=20260101
# R := a number from 0 to $1 - 1.
zufall() {
  zufall_zustand=$((zufall_zustand * 16807 % 2147483647))
  R=$((zufall_zustand % $1))
}
# R := an amount in cents between $1 and $2 (inclusive), scaled by the season of the month.
betrag_zwischen() {
  zufall $(($2 - $1 + 1))
  R=$(((($1 + R) * saison[monat]) / 100))
}

jahr=2026
monatslaenge=(0 31 28 31 30 31 30 31 31 30 31 30 31)
monatsname=(- Jänner Februar März April Mai Juni Juli August September Oktober November Dezember)
# Share of an average month's sales, in percent: quiet after Christmas, busy in Advent.
saison=(0 80 85 95 100 100 95 90 90 100 105 130 175)
# Public holidays of 2026 in Austria (Easter Sunday is 5 April).
feiertage=" 01.01. 06.01. 06.04. 01.05. 14.05. 25.05. 04.06. 15.08. 26.10. 01.11. 08.12. 25.12. 26.12. "
# 1 January 2026 is a Thursday (weekday 3; Monday is 0).
erster_wochentag=3

lieferanten20=("Keramik Hofer GmbH" "Glaswerk Brandl" "Papeterie Lindner" "Kerzen Wimmer KG")
lieferanten10=("Teehandel Gruber" "Rösterei Pichler" "Gewürze Auer" "Confiserie Lechner")
werbung=("Inserat Bezirkszeitung" "Flyer Druckerei Moser" "Schaufensterdekoration" "Gutscheinkarten Druck")
buero=("Büromaterial Papierfachhandel" "Kassenrollen und Etiketten" "Druckerpatronen" "Geschenkpapier und Bänder")
kunden=("Steuerberatung Huber" "Autohaus Leitner" "Ordination Dr. Berger" "Tischlerei Fuchs" "Baumeister Strobl" "Hotel Post")

kassa=0          # balance of the cash account in cents; it must never fall below 0
auszug=0         # number of the current bank statement (one statement a week)
auszug_woche=-1  # week of the current statement
beleg=0          # running document number
ar=0             # running number of the outgoing invoices
anzahl=0         # bookings written
karten_woche=0   # week whose card payments were settled last

# One booking: SOLL account, HABEN account, amount field (SollBetrag for money coming in,
# HabenBetrag for money going out: the gross amount on the money side), amount in cents,
# text. The date is the day of the loop; a booking on the bank account carries the week's
# statement number, every other booking none.
buche() {
  local soll=$1 haben=$2 feld=$3 cent=$4 text=$5 anr="" euro
  if [[ ($soll == 2800 || $haben == 2800) && $haben != EBK ]]; then
    if ((woche != auszug_woche)); then
      auszug=$((auszug + 1))
      auszug_woche=$woche
    fi
    anr=$auszug
  fi
  if [[ $soll == 2700 ]]; then kassa=$((kassa + cent)); fi
  if [[ $haben == 2700 ]]; then
    kassa=$((kassa - cent))
    if ((kassa < 0)); then
      echo "musterjahr.sh: Kassa unter 0 am $datum ($text)" >&2
      exit 1
    fi
  fi
  beleg=$((beleg + 1))
  printf -v euro '%d,%02d' $((cent / 100)) $((cent % 100))
  printf "zeile --SollKnt %s --HabenKnt %s --%s %s --Datum %s --Anr '%s' --Beleg %s --Buchtext '%s'\ndn\n" \
    "$soll" "$haben" "$feld" "$euro" "$datum" "$anr" "$beleg" "$text"
  anzahl=$((anzahl + 1))
}
einnahme() { buche "$1" "$2" SollBetrag "$3" "$4"; }
ausgabe() { buche "$1" "$2" HabenBetrag "$3" "$4"; }

ist_feiertag() {  # TAG MONAT
  local d
  printf -v d ' %02d.%02d. ' "$1" "$2"
  [[ $feiertage == *"$d"* ]]
}

# Monthly bookings fall on a given day of the month or on the first suitable day after it.
declare -A erledigt
faellig() {  # NAME TAG bank|laden
  local name=$1 tag=$2 art=$3
  [[ -z ${erledigt[$name]:-} ]] || return 1
  ((tagimmonat >= tag)) || return 1
  if [[ $art == bank ]]; then ((banktag)) || return 1; else ((ladentag)) || return 1; fi
  erledigt[$name]=1
}

generiere() {
  echo "# Musterjahr $jahr der Muster Handel e.U., erzeugt von scripts/musterjahr.sh"
  local tag_im_jahr=0 wochentag
  for ((monat = 1; monat <= 12; monat++)); do
    erledigt=()
    # The last bank day of the month: bank charges and the private withdrawal.
    local letzter_banktag=0 t w
    for ((t = 1; t <= monatslaenge[monat]; t++)); do
      w=$(((erster_wochentag + tag_im_jahr + t - 1) % 7))
      if ((w < 5)) && ! ist_feiertag "$t" "$monat"; then letzter_banktag=$t; fi
    done
    local mname=${monatsname[monat]}
    for ((tagimmonat = 1; tagimmonat <= monatslaenge[monat]; tagimmonat++)); do
      tag_im_jahr=$((tag_im_jahr + 1))
      wochentag=$(((erster_wochentag + tag_im_jahr - 1) % 7))
      woche=$(((tag_im_jahr - 1 + erster_wochentag) / 7))
      printf -v datum '%02d.%02d.%d' "$tagimmonat" "$monat" "$jahr"
      feiertag=0
      ist_feiertag "$tagimmonat" "$monat" && feiertag=1
      banktag=$((wochentag < 5 && !feiertag))
      ladentag=$((wochentag < 6 && !feiertag))

      if ((tag_im_jahr == 1)); then
        buche 2800 EBK SollBetrag 1845000 "Eröffnungsbilanz Bank"
        buche 2700 EBK SollBetrag 38540 "Eröffnungsbilanz Kassa"
      fi

      # Card payments of the week before, settled by the bank on Tuesday (or the next bank day).
      if ((wochentag >= 1 && banktag && woche > 0 && karten_woche != woche)); then
        karten_woche=$woche
        betrag_zwischen 60000 140000
        einnahme 2800 4000 "$R" "Kartenumsätze KW $((woche)) Geschenkartikel"
        betrag_zwischen 50000 110000
        einnahme 2800 4010 "$R" "Kartenumsätze KW $((woche)) Tee und Kaffee"
      fi

      if faellig wechselgeld 2 bank; then
        zufall 3
        ausgabe 2700 2800 $((20000 + R * 10000)) "Behebung Wechselgeld für die Kassa"
      fi
      if faellig miete 3 bank; then
        ausgabe 7200 2800 138000 "Miete Geschäftslokal $mname"
      fi
      if faellig einkauf20a 6 bank; then
        betrag_zwischen 90000 180000
        ausgabe 5000 2800 "$R" "Wareneinkauf ${lieferanten20[(monat * 2) % 4]}"
      fi
      if faellig einkauf10a 8 bank; then
        betrag_zwischen 120000 220000
        ausgabe 5010 2800 "$R" "Wareneinkauf ${lieferanten10[(monat * 2) % 4]}"
      fi
      if faellig werbung 10 bank; then
        betrag_zwischen 12000 48000
        ausgabe 7600 2800 "$R" "${werbung[monat % 4]}"
      fi
      if faellig buero 12 laden; then
        zufall 7500
        ausgabe 7700 2700 $((1500 + R)) "${buero[monat % 4]}"
      fi
      if ((monat % 3 == 0 || monat == 11)) && faellig erwerb 14 bank; then
        zufall 140000
        ausgabe '5100*E20' 2800 $((180000 + R)) "ig. Erwerb Porzellan Weber GmbH (DE)"
      fi
      if faellig rechnung1 15 bank; then
        ar=$((ar + 1))
        betrag_zwischen 30000 90000
        einnahme 2800 4010 "$R" "Geschenkkörbe ${kunden[ar % 6]}, AR $ar"
      fi
      if faellig einzahlung 16 bank; then
        local rest=$(((kassa - 60000) / 5000 * 5000))
        if ((rest > 0)); then ausgabe 2800 2700 "$rest" "Bareinzahlung Losungen"; fi
      fi
      if ((monat == 2 || monat == 4 || monat == 5 || monat == 9 || monat == 10 || monat == 11)) &&
        faellig reise 18 laden; then
        if ((monat == 5 || monat == 10)); then
          zufall 9000
          ausgabe 7300 2800 $((18000 + R)) "Mietwagen Einkaufsreise Messe"
        else
          zufall 3000
          ausgabe 7300 2700 $((1200 + R)) "Parkgarage Messe Wien"
        fi
      fi
      if faellig einkauf20b 20 bank; then
        betrag_zwischen 80000 160000
        ausgabe 5000 2800 "$R" "Wareneinkauf ${lieferanten20[(monat * 2 + 1) % 4]}"
      fi
      if faellig einkauf10b 22 bank; then
        betrag_zwischen 100000 200000
        ausgabe 5010 2800 "$R" "Wareneinkauf ${lieferanten10[(monat * 2 + 1) % 4]}"
      fi
      if faellig rechnung2 24 bank; then
        ar=$((ar + 1))
        betrag_zwischen 40000 120000
        einnahme 2800 4000 "$R" "Kundengeschenke ${kunden[ar % 6]}, AR $ar"
      fi
      if ((monat == 6 || monat == 12)) && faellig provision 25 bank; then
        zufall 20000
        einnahme 2800 4800 $((30000 + R)) "Provision Kooperation Teeverkostung"
      fi
      if ((monat % 3 == 2)) && faellig einkommensteuer 15 bank; then
        ausgabe 9600 2800 240000 "Einkommensteuer-Vorauszahlung Q$((monat / 3 + 1))"
      fi
      if faellig privat "$letzter_banktag" bank; then
        ausgabe 9600 2800 $((monat == 12 ? 300000 : 220000)) "Privatentnahme $mname"
      fi
      if ((monat == 12)) && faellig einzahlung2 "$letzter_banktag" bank; then
        local rest=$(((kassa - 60000) / 5000 * 5000))
        if ((rest > 0)); then ausgabe 2800 2700 "$rest" "Bareinzahlung Weihnachtslosungen"; fi
      fi
      if faellig spesen "$letzter_banktag" bank; then
        zufall 2000
        ausgabe 7780 2800 $((3500 + R)) "Kontoführung und Kartenentgelte $mname"
      fi

      # Cash sales of the week, counted on its last business day (Saturday unless a holiday
      # closes the shop; the last week of the year on New Year's Eve).
      letzter_ladentag=$ladentag
      for ((t = tagimmonat + 1; letzter_ladentag && t <= tagimmonat + 5 - wochentag; t++)); do
        if ((t > monatslaenge[monat])); then
          ist_feiertag $((t - monatslaenge[monat])) $((monat + 1)) || letzter_ladentag=0
        else
          ist_feiertag "$t" "$monat" || letzter_ladentag=0
        fi
      done
      if ((ladentag && (letzter_ladentag || tag_im_jahr == 365))); then
        betrag_zwischen 30000 80000
        einnahme 2700 4000 "$R" "Barverkauf KW $((woche + 1)) Geschenkartikel"
        betrag_zwischen 35000 90000
        einnahme 2700 4010 "$R" "Barverkauf KW $((woche + 1)) Tee und Kaffee"
      fi
    done
  done
  echo "# $anzahl Buchungen"
}

skript=$(generiere)
if ((nur_skript)); then
  printf '%s\n' "$skript"
  exit 0
fi

# ---------------------------------------------------------------------------------------------
# The books: made in a directory of their own, then moved to VERZEICHNIS.

[[ -x $lxcli ]] || { echo "musterjahr.sh: lxcli nicht gefunden: $lxcli" >&2; exit 1; }
lxcli=$(cd "$(dirname "$lxcli")" && pwd)/$(basename "$lxcli")
arbeit=$(mktemp -d)
trap 'rm -rf "$arbeit"' EXIT
mkdir "$arbeit/buecher"
(
  cd "$arbeit/buecher"
  "$lxcli" anlegen --muster >/dev/null
  printf '%s\n' "$skript" >"$arbeit/musterjahr.lxs"
  if ! "$lxcli" skript "$arbeit/musterjahr.lxs" >"$arbeit/ausgabe" 2>"$arbeit/fehler"; then
    echo "musterjahr.sh: eine Buchung wurde abgelehnt:" >&2
    cat "$arbeit/fehler" >&2
    tail -n 5 "$arbeit/ausgabe" >&2
    exit 1
  fi
)
rm -f "$arbeit/buecher/lx.sperre"

if [[ -z $ziel ]]; then
  ziel=$(mktemp -d)
elif [[ -e $ziel/journal.DB && $ersetzen == 0 ]]; then
  echo "musterjahr.sh: in $ziel gibt es schon Bücher (--ersetzen überschreibt sie)" >&2
  exit 1
fi
mkdir -p "$ziel"
cp "$arbeit"/buecher/* "$ziel"/
echo "$ziel"
