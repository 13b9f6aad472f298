// The checks that run on the current line whenever a field is left: VAT account and rate from
// the income or expense account, the derived net amount and VAT, the balances after the
// booking, the classification and the colours. Exactly one text stays in the message line.
#include <cstdlib>

#include "app/rueckfrage.h"
#include "booking/buchen.h"
#include "booking/zeilenregeln.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/text.h"

namespace lx {
namespace {

Betrag absolut(Betrag b) { return b < Betrag{} ? -b : b; }

// saldo / budget * 100 as a whole number, a half to the even number.
std::string budgetProzent(Betrag saldo, const BetragFeld& budget) {
  if (wert(budget).istNull()) return {};
  // saldo * 100 / budget counted in units: the count is the whole percentage.
  const auto prozent = anteil(saldo, 100, wert(budget).zehntausendstel());
  return " " + std::to_string(prozent->zehntausendstel());
}

}  // namespace

void Buchen::SollBetragExit() {
  if (!konto(zeile_.SollKnt) || !konto(zeile_.HabenKnt)) return SollKntExit();
  const Betrag soll = absolut(wert(zeile_.SollBetrag));
  zeile_.SollBetrag = soll;
  if (istEA(typVon(konto(zeile_.SollKnt))) && !soll.istNull())
    zeile_.HabenBetrag = malFaktor(soll, zeile_.UstP);
  else
    zeile_.HabenBetrag = durchFaktor(soll, zeile_.UstP);
  SollKntExit();
}

void Buchen::HabenBetragExit() {
  if (!konto(zeile_.SollKnt) || !konto(zeile_.HabenKnt)) return SollKntExit();
  const Betrag haben = absolut(wert(zeile_.HabenBetrag));
  zeile_.HabenBetrag = haben;
  if (istEA(typVon(konto(zeile_.HabenKnt))) && !haben.istNull())
    zeile_.SollBetrag = malFaktor(haben, zeile_.UstP);
  else
    zeile_.SollBetrag = durchFaktor(haben, zeile_.UstP);
  SollKntExit();
}

void Buchen::SollKntExit() {
  // Both account fields must show an account of the chart; otherwise nothing else is checked
  // and the message line names the account that is missing.
  std::optional<Konto> s = konto(zeile_.SollKnt);
  std::optional<Konto> h = konto(zeile_.HabenKnt);
  if (!s || !h) {
    const auto fehlt = [](const char* seite, const std::string& knr) {
      return knr.empty() ? "FEHLER: " + std::string(seite) + "-Konto fehlt"
                         : "FEHLER: " + std::string(seite) + "-Konto " + knr + " fehlt im Kontenplan";
    };
    w_.meldung = !s ? fehlt("SOLL", zeile_.SollKnt) : fehlt("HABEN", zeile_.HabenKnt);
    n_.journalNeuLesen();
    return;
  }
  JournalZeile& z = zeile_;
  std::string m = " ";
  speichere();

  // An account whose type reads empty is no longer a proper account of the chart.
  if (typVon(s) == '\0') {
    z.SollKnt = aktuellesKonto();
    s = konto(z.SollKnt);
    meldungsbox("Vorbereitetes SOLL-Konto wurde gelöscht. KONTO PRÜFEN");
  }
  if (typVon(h) == '\0') {
    z.HabenKnt = aktuellesKonto();
    h = konto(z.HabenKnt);
    meldungsbox("Vorbereitetes HABEN-Konto gelöscht. KONTO PRÜFEN");
  }
  const char st = typVon(s), ht = typVon(h);

  // VAT account and rate come from the income or expense account, unless the other side is
  // an opening or closing account.
  z.UstKnt.clear();
  z.UstP.reset();
  w_.farbeSollBetrag = Farbe::Aqua;
  if (istEA(st) && ht != 'X') {
    z.UstKnt = s->UstKnt;
    z.UstP = s->UstP;
    w_.farbeSollBetrag = Farbe::Lime;
  }
  w_.farbeHabenBetrag = Farbe::Aqua;
  if (istEA(ht) && st != 'X') {
    z.UstKnt = h->UstKnt;
    z.UstP = h->UstP;
    w_.farbeHabenBetrag = Farbe::Lime;
  }

  // The money side holds the gross amount, the EA side gets the net amount, rounded to the cent
  // as the receipt rounds it.
  if (z.SollBetrag && z.HabenBetrag) {
    if (istEA(ht))
      z.HabenBetrag = durchFaktor(*z.SollBetrag, z.UstP);
    else if (istEA(st))
      z.SollBetrag = durchFaktor(*z.HabenBetrag, z.UstP);
  }

  const Betrag d = wert(z.HabenBetrag) - wert(z.SollBetrag);
  if (d > Betrag{}) {
    z.UstSoll = d;
    z.UstHaben.reset();
  } else {
    z.UstHaben = absolut(d);
    z.UstSoll.reset();
  }

  const std::optional<Konto> u = z.UstKnt.empty() ? std::nullopt : konto(z.UstKnt);
  // Balances beyond what the books keep stay empty; the line is refused below.
  const auto saldo = [](const BetragFeld& alt, Betrag plus, Betrag minus) -> BetragFeld {
    const auto mitPlus = Betrag::summe(wert(alt), plus);
    const auto neu = mitPlus ? Betrag::summe(*mitPlus, -minus) : std::nullopt;
    if (!neu || !imBetragsrahmen(*neu)) return std::nullopt;
    return neu;
  };
  const bool betragZuGross = !imBetragsrahmen(wert(z.SollBetrag)) || !imBetragsrahmen(wert(z.HabenBetrag));
  z.SollSaldo2 = saldo(s->Saldo, wert(z.SollBetrag), Betrag{});
  z.HabenSaldo2 = saldo(h->Saldo, Betrag{}, wert(z.HabenBetrag));
  z.UstSaldo2 = saldo(u ? u->Saldo : BetragFeld{}, wert(z.UstSoll), wert(z.UstHaben));
  const bool saldoZuGross = !z.SollSaldo2 || !z.HabenSaldo2 || !z.UstSaldo2;
  w_.sollbudgetP = budgetProzent(wert(z.SollSaldo2), s->Budget);
  w_.HabenBudgetP = budgetProzent(wert(z.HabenSaldo2), h->Budget);

  if (st == 'A') m = " A U S G A B E oder W E";
  if (ht == 'E') m = " E I N N A H M E";
  if (istGeldOderUmbuchung(st) && istGeldOderUmbuchung(ht)) m = " U M B U C H U N G";

  const Datum datum = z.Datum.value_or(Datum{});
  w_.farbeDatum = datum >= w_.datumVorgaenger ? Farbe::Aqua : Farbe::Gelb;

  const int anr = z.Anr.value_or(0);
  const int sollLast = s->LastAnr.value_or(0), habenLast = h->LastAnr.value_or(0);
  if (st == 'B' && (anr < sollLast || anr > sollLast + 1))
    w_.farbeAnr = Farbe::Gelb;
  else if (ht == 'B' && (anr < habenLast || anr > habenLast + 1))
    w_.farbeAnr = Farbe::Gelb;
  else
    w_.farbeAnr = Farbe::Aqua;
  if ((st == 'B' && anr == sollLast + 1) || (ht == 'B' && anr == habenLast + 1)) w_.farbeAnr = Farbe::Lime;

  w_.farbeBuchtext = zeichenAnzahl(z.Buchtext) <= 45 ? Farbe::Aqua : Farbe::Gelb;

  if (st == 'E') m = "W: GUTSCHRIFT auf EINNAHME (=AUSGABE)";
  if (ht == 'A') m = "W: GUTSCHRIFT auf AUSGABE (=EINNAHME)";
  if (st == 'B' && ht == 'B') m = "WARNUNG: Soll- und Haben-Konto ist ein B-Konto";
  if (st == 'X' || ht == 'X') m = " Eröffnung-/Abschlußbuchung (ohne autom. Ust Berechnung)";
  // The books hold one business year, the year of the journal's first line (any year while
  // the current line is that first line). Outside it a line is refused under the strict date
  // check and warned about without it.
  std::optional<int> buchungsjahr;
  if (pos_ != 1 && b_.journal().anzahl() > 0)
    if (const DatumFeld erste = b_.journal().lese(1).Datum) buchungsjahr = erste->jahr();
  const bool fremdesJahr = buchungsjahr && datum.jahr() != *buchungsjahr;
  if (fremdesJahr) {
    w_.farbeDatum = Farbe::Gelb;
    m = "W: Datum liegt nicht im Buchungsjahr " + std::to_string(*buchungsjahr);
  }
  if ((st == 'K' && wert(z.SollSaldo2) < Betrag{}) || (ht == 'K' && wert(z.HabenSaldo2) < Betrag{}))
    m = "FEHLER: Saldo KASSA-KONTO kleiner 0 !";
  if (istGeschuetzt(st) || s->Knr.empty()) m = "FEHLER: Soll Konto ist geschützt";
  if (istGeschuetzt(ht) || h->Knr.empty()) m = "FEHLER: Haben Konto ist geschützt";
  if (!(wert(z.SollBetrag) > Betrag{} && wert(z.HabenBetrag) > Betrag{}))
    m = "FEHLER: Betrag darf nicht negativ oder null sein";
  if (istEA(st) && istEA(ht)) m = "FEHLER: Nur ein EA Konto erlaubt";
  // A rate without a VAT account would post the gross amount on the money side and only the net
  // amount on the EA side: the VAT line is missing and the books no longer balance.
  if (z.UstP.value_or(0) != 0 && z.UstKnt.empty())
    m = "FEHLER: EA-Konto " + (istEA(ht) && st != 'X' ? h->Knr : s->Knr) + " hat UST " +
        formatiere(*z.UstP) + "%, aber kein UST-Konto";
  // The ledger holds one line per account and booking: the VAT cannot go to the account that
  // the line itself books.
  if (!z.UstKnt.empty() && (z.UstKnt == z.SollKnt || z.UstKnt == z.HabenKnt))
    m = "FEHLER: Steuerkonto " + z.UstKnt + " ist zugleich Soll- oder Haben-Konto";
  if (z.SollKnt == z.HabenKnt) {
    if (!wert(z.SollBetrag).istNull()) {
      m = "FEHLER: Soll u. Haben Konto darf nicht gleich sein";
    } else {
      m = "F: Bitte neue Buchung eingeben";
      if (fokus_ == Steuerelement::JournalPlus) setzeFokusWunsch(Steuerelement::SollKnt);
    }
  }
  if (!(datum > w_.datumGesichert)) m = "FEHLER: Datum gesicherter Buchungen " + formatiere(w_.datumGesichert);
  if (!z.UstP && !d.istNull()) m = "FEHLER: Beträge oder Konten falsch";
  const bool streng = n_.strengesDatum().value_or(strengesDatum(ini_));
  if (streng && ((pos_ != 1 && datum.monat() < w_.datumVorgaenger.monat()) || fremdesJahr))
    m = "FEHLER: Datum liegt nicht in Buchungsperiode";

  if (saldoZuGross) m = "FEHLER: Saldo über " + std::string(kGroessterBetragText);
  if (betragZuGross) m = "FEHLER: Betrag über " + std::string(kGroessterBetragText);

  w_.meldung = m;
  n_.journalNeuLesen();
}

}  // namespace lx
