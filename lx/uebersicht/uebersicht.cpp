/*
 * Builds the overview value in one pass over the journal and then derives its parts. First the
 * chart of accounts is indexed by Knr into per-account state, and the VAT accounts and the two
 * closing targets are picked out. Each posted journal line then adds its debit, credit and VAT
 * amounts to per-account month movements, to VAT period totals and to bank and cash day balances.
 * After the pass, the account totals become income and expense sums and rankings, and the VAT
 * movements become output and input tax per period. The first unsettled period becomes the next
 * closing, and the day balances become month-end balances; uebersichtTabelle flattens the result
 * into tab-separated lines.
 */
#include "uebersicht/uebersicht.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/feldwerte.h"
#include "data/text.h"
#include "reports/earechnung.h"

namespace lx {
namespace {

constexpr size_t kAusserhalb = 12;  // the month slot of lines outside the year

// Only lines whose Ok is one of these two values count; every other line is skipped entirely, even
// by gebuchteZeilen.
bool gebucht(const std::string& ok) { return ok == kOkGebucht || ok == kOkGesichert; }

// Per account of the chart: what the overview needs to know of it, and its movements.
struct Kontostand {
  // Points into the local vector plan in uebersicht, which is not resized after the pointers are
  // taken, so it stays valid for the whole build.
  const Konto* konto = nullptr;
  EaZuordnung ea;
  bool geld = false;  // bank or cash (B, K, also protected)
  int ust = -1;       // index in the list of VAT accounts
  std::array<Betrag, 13> bewegung{};  // debit minus credit per month, [12] outside the year
  // The map keeps the days sorted, so the month-end loop walks them in date order; the Bnr is
  // overwritten per line, leaving that of the day's last line in journal order.
  std::map<int32_t, std::pair<Betrag, int32_t>> tage;  // bank and cash: day -> movement, last Bnr
  Betrag vorJahr;  // bank and cash: lines dated before the year
};

std::string grossTyp(const std::string& typ) { return grossSchreiben(typ); }

Datum monatsanfang(int jahr, int monat) { return *Datum::aus(jahr, monat, 1); }
// For months 1 to 11 the end is the day before the next month's first, e.g. month 2 of 2024: 1
// March minus one day gives 29 February.
Datum monatsende(int jahr, int monat) {
  return monat == 12 ? *Datum::aus(jahr, 12, 31) : monatsanfang(jahr, monat + 1) - 1;
}

}  // namespace

const std::array<const char*, 12>& monatsnamen() {
  static const std::array<const char*, 12> n = {"Jänner", "Februar", "März",      "April",   "Mai",      "Juni",
                                                 "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  return n;
}

// Takes the date of the first line by journal position, not the earliest date; a Buchung1 with a
// day number of 1 or less counts as unset.
int jahrDerBuecher(Buecher& b, const IniDatei& ini) {
  Anweisung a(b.verbindung(), "SELECT Datum FROM main.journal WHERE Datum IS NOT NULL ORDER BY Pos LIMIT 1");
  if (a.schritt()) return Datum::ausTagnummer(static_cast<int32_t>(a.zahl(0))).jahr();
  const Datum d = buchung1(ini);
  return d.tagnummer() > 1 ? d.jahr() : Datum::heute().jahr();
}

Uebersicht uebersicht(Buecher& b, const IniDatei& ini, const UebersichtWahl& wahl) {
  Uebersicht u;
  u.jahr = wahl.jahr ? *wahl.jahr : jahrDerBuecher(b, ini);
  u.mandant = mandantName(ini);
  u.monatlich = wahl.monatlich ? *wahl.monatlich : monatsberechnung(ini);
  for (const std::string& k : eaKennungen(ini)) {
    Firmenkennung f;
    f.kennung = k;
    f.name = firmenname(ini, k);
    f.privat = f.name.starts_with('#');
    // Without a list every code is chosen; codes in the list that the ini does not name are simply
    // ignored.
    f.gewaehlt = !wahl.kennungen || std::find(wahl.kennungen->begin(), wahl.kennungen->end(), k) != wahl.kennungen->end();
    u.kennungen.push_back(std::move(f));
  }
  if (u.kennungen.empty())
    u.hinweise.push_back("In \"Talpo.ini\" fehlt der Eintrag [Firmenkennungen]: Einnahmen und Ausgaben bleiben leer.");

  const std::vector<Konto> plan = b.kontenplan().alle();
  std::vector<Kontostand> konten(plan.size());
  std::unordered_map<std::string, size_t> index;
  for (size_t i = 0; i < plan.size(); ++i) {
    const Konto& k = plan[i];
    konten[i].konto = &k;
    konten[i].ea = eaZuordnung(k);
    const std::string typ = grossTyp(k.Typ);
    konten[i].geld = typ == "B" || typ == "K";
    // emplace keeps the first account when two share a Knr.
    index.emplace(k.Knr, i);
  }
  // The VAT accounts as the closing finds them: by Knr, else without regard to case.
  std::vector<size_t> ustKonten;
  // The index v of a VAT account in ustKonten equals konten[..].ust; unknown Knr are skipped, and
  // a second hit on the same account is skipped so it is counted once.
  for (const std::string& knr : lx::ustKonten(ini)) {
    auto it = index.find(knr);
    if (it == index.end())
      it = std::find_if(index.begin(), index.end(), [&](const auto& e) { return gleichOhneFall(e.first, knr); });
    if (it == index.end() || konten[it->second].ust >= 0) continue;
    konten[it->second].ust = static_cast<int>(ustKonten.size());
    ustKonten.push_back(it->second);
  }
  const auto kontoIndex = [&](const std::string& knr) -> std::optional<size_t> {
    const auto it = index.find(knr);
    return it == index.end() ? std::nullopt : std::optional<size_t>(it->second);
  };
  // The payable and surplus accounts are looked up by exact Knr only; a missing one leaves its
  // slot empty and never matches.
  std::optional<size_t> abschlussZiele[2] = {kontoIndex(zahllast(ini)), kontoIndex(ueberschuss(ini))};
  const auto istAbschlussziel = [&](std::optional<size_t> i) {
    return i && ((abschlussZiele[0] && *i == *abschlussZiele[0]) || (abschlussZiele[1] && *i == *abschlussZiele[1]));
  };

  // VAT periods of the year.
  const int zeitraeume = u.monatlich ? 12 : 4;
  for (int p = 0; p < zeitraeume; ++p) {
    UstZeitraum z;
    // Quarterly, p = 2 gives months 7 to 9, named "3. Quartal", from 1 July to 30 September.
    const int erster = u.monatlich ? p + 1 : 3 * p + 1, letzter = u.monatlich ? p + 1 : 3 * p + 3;
    z.name = u.monatlich ? std::string(monatsnamen()[static_cast<size_t>(p)]) : std::to_string(p + 1) + ". Quartal";
    z.von = monatsanfang(u.jahr, erster);
    z.bis = monatsende(u.jahr, letzter);
    u.ust.push_back(std::move(z));
  }
  // VAT movements per VAT account and period, [zeitraeume] for lines outside the year.
  std::vector<std::vector<Betrag>> ustBewegung(ustKonten.size(), std::vector<Betrag>(static_cast<size_t>(zeitraeume) + 1));
  const Datum jahresanfang = monatsanfang(u.jahr, 1);

  // One pass over the journal in its order, reading only the columns needed.
  Anweisung a(b.verbindung(),
              "SELECT SollKnt, HabenKnt, UstKnt, SollBetrag, HabenBetrag, UstSoll, UstHaben, Datum, Bnr, Ok "
              "FROM main.journal ORDER BY Pos");
  // position counts every journal row, posted or not, so ersteZeile holds real journal positions
  // starting at 1.
  for (int64_t position = 1; a.schritt(); ++position) {
    if (!gebucht(a.text(9))) continue;
    ++u.gebuchteZeilen;
    const DatumFeld datum = feld::datum(a, 7);
    // A line without a date is not in the year: it goes to month slot 12 and period slot
    // zeitraeume.
    const bool imJahr = datum && datum->jahr() == u.jahr;
    const size_t monat = imJahr ? static_cast<size_t>(datum->monat() - 1) : kAusserhalb;
    // E.g. August is month index 7; quarterly that is 7 / 3 = 2, the third quarter.
    const size_t zeitraum = imJahr ? (u.monatlich ? monat : monat / 3) : static_cast<size_t>(zeitraeume);
    if (imJahr && u.ersteZeile[monat] == 0) u.ersteZeile[monat] = position;
    if (imJahr && u.ust[zeitraum].ersteZeile == 0) u.ust[zeitraum].ersteZeile = position;
    // A line without Bnr records 0 as its booking number.
    const int32_t bnr = static_cast<int32_t>(a.zahlFeld(8).value_or(0));

    // Debit, credit and VAT account of the line; a Knr not in the chart gives no side, and its
    // amount is dropped.
    const std::optional<size_t> seiten[3] = {kontoIndex(a.text(0)), kontoIndex(a.text(1)), kontoIndex(a.text(2))};
    // Signs make every movement debit minus credit: the debit amount positive, the credit amount
    // negative, the VAT column its debit minus its credit.
    const Betrag betraege[3] = {wert(feld::betrag(a, 3)), -wert(feld::betrag(a, 4)),
                                wert(feld::betrag(a, 5)) - wert(feld::betrag(a, 6))};
    // A closing line moves a VAT account's balance onto the payable or surplus account: it
    // settles the period, it is no VAT of it.
    const bool abschluss = (seiten[0] && konten[*seiten[0]].ust >= 0 && istAbschlussziel(seiten[1])) ||
                           (seiten[1] && konten[*seiten[1]].ust >= 0 && istAbschlussziel(seiten[0]));
    // Only a closing dated in the year marks a period, but any closing line is kept out of the VAT
    // movements below.
    if (abschluss && imJahr) u.ust[zeitraum].abgeschlossen = true;
    for (int s = 0; s < 3; ++s) {
      if (!seiten[s]) continue;
      Kontostand& k = konten[*seiten[s]];
      // Closings count here too, so bank balances and each account's total include them.
      k.bewegung[monat] += betraege[s];
      if (k.ust >= 0 && !abschluss) ustBewegung[static_cast<size_t>(k.ust)][zeitraum] += betraege[s];
      if (k.geld) {
        // Lines dated before the year form the opening balance; undated lines and lines after the
        // year reach only the total movement, not the daily course.
        if (datum && *datum < jahresanfang) {
          k.vorJahr += betraege[s];
        } else if (imJahr) {
          // Dereferencing datum is sound here because imJahr implies a date.
          auto& tag = k.tage[datum->tagnummer()];
          tag.first += betraege[s];
          tag.second = bnr;
        }
      }
    }
  }
  if (u.gebuchteZeilen == 0) u.hinweise.push_back("Noch keine gebuchten Zeilen: die Übersicht bleibt leer.");

  // Income and expenses by the statements' rules.
  std::vector<Rangplatz> ausgaben, einnahmen;
  for (const Kontostand& k : konten) {
    if (k.ea.seite == EaSeite::Keine) continue;
    const auto f = std::find_if(u.kennungen.begin(), u.kennungen.end(),
                                [&](const Firmenkennung& f) { return f.kennung == k.ea.kennung; });
    // Accounts of codes that the ini does not list, or that are not chosen, stay out of every sum.
    if (f == u.kennungen.end() || !f->gewaehlt) continue;
    const bool einnahme = k.ea.seite == EaSeite::Einnahme;
    Betrag jahr;
    // The loop includes slot 12, so jahr is the statement's year sum, lines outside the year
    // included.
    for (size_t m = 0; m <= kAusserhalb; ++m) {
      // Income accounts are credited: their sums read positive.
      const Betrag b = einnahme ? -k.bewegung[m] : k.bewegung[m];
      jahr += b;
      // Private codes add only to the year sum, never to the months or the outside-the-year slot.
      if (f->privat) continue;
      EaSumme& s = m == kAusserhalb ? u.ausserhalb : u.monate[m];
      (einnahme ? s.einnahmen : s.ausgaben) += b;
    }
    if (f->privat) {
      (einnahme ? u.privat.einnahmen : u.privat.ausgaben) += jahr;
      continue;
    }
    (einnahme ? u.jahrSumme.einnahmen : u.jahrSumme.ausgaben) += jahr;
    // Only accounts with a positive year sum can rank; zero or negative ones are left out.
    if (jahr > Betrag{}) (einnahme ? einnahmen : ausgaben).push_back({k.konto->Knr, k.konto->Name, jahr});
  }
  for (auto* liste : {&ausgaben, &einnahmen}) {
    // The sort is stable, so equal amounts keep the chart's order; the list is then cut to
    // kRangplaetze.
    std::stable_sort(liste->begin(), liste->end(), [](const Rangplatz& x, const Rangplatz& y) { return x.betrag > y.betrag; });
    if (liste->size() > kRangplaetze) liste->resize(kRangplaetze);
  }
  u.groessteAusgaben = std::move(ausgaben);
  u.groessteEinnahmen = std::move(einnahmen);
  if (!u.ausserhalb.einnahmen.istNull() || !u.ausserhalb.ausgaben.istNull())
    u.hinweise.push_back("Gebuchte Zeilen außerhalb des Jahres " + std::to_string(u.jahr) +
                         " zählen zur Jahressumme, aber zu keinem Monat.");

  // VAT: an account that income accounts name is one of output tax, one named by the other
  // accounts one of input tax; an account that no account names goes by its movement.
  for (size_t v = 0; v < ustKonten.size(); ++v) {
    const Konto& uk = plan[ustKonten[v]];
    bool genannt = false, ausgang = false;
    // Accounts name this VAT account through UstKnt, compared without case; a single income
    // account (Typ E or Gruppe starting with E) makes it output tax, even if expense accounts name
    // it too.
    for (const Konto& k : plan) {
      if (k.UstKnt.empty() || !gleichOhneFall(k.UstKnt, uk.Knr)) continue;
      genannt = true;
      if (grossTyp(k.Typ) == "E" || k.Gruppe.starts_with('E')) ausgang = true;
    }
    if (!genannt) {
      Betrag summe;
      for (const Betrag& x : ustBewegung[v]) summe += x;
      // A net credit over all periods, the outside slot included, makes an unnamed account one of
      // output tax.
      ausgang = summe < Betrag{};
    }
    for (size_t p = 0; p <= static_cast<size_t>(zeitraeume); ++p) {
      const Betrag x = ustBewegung[v][p];
      // The last slot holds lines outside the year; output tax is negated there so that credits
      // read positive.
      if (p == static_cast<size_t>(zeitraeume)) {
        (ausgang ? u.ustAusserhalb.einnahmen : u.ustAusserhalb.ausgaben) += ausgang ? -x : x;
      } else if (ausgang) {
        // Output tax is credited, its movement negative, so subtracting it gives a positive
        // amount.
        u.ust[p].umsatzsteuer -= x;
      } else {
        u.ust[p].vorsteuer += x;
      }
    }
  }
  // The next closing to make: the first period with VAT that no closing settled. Due, as the
  // return to the tax office, on the 15th of the second month after the period.
  for (size_t p = 0; p < u.ust.size(); ++p) {
    const UstZeitraum& z = u.ust[p];
    // A period with neither output nor input tax is skipped even when unclosed; if no period
    // qualifies, naechsterAbschluss stays empty.
    if (z.abgeschlossen || (z.umsatzsteuer.istNull() && z.vorsteuer.istNull())) continue;
    // E.g. a quarter ending 31 December gives month 14, so the due date is 15 February of the next
    // year; March alone gives 15 May.
    const int monat = z.bis.monat() + 2, jahr = z.bis.jahr() + (monat > 12 ? 1 : 0);
    u.naechsterAbschluss = Faelligkeit{p, *Datum::aus(jahr, monat > 12 ? monat - 12 : monat, 15), z.zahllast()};
    break;
  }

  // Bank and cash over the year.
  for (const Kontostand& k : konten) {
    if (!k.geld) continue;
    Geldkonto g;
    g.knr = k.konto->Knr;
    g.name = k.konto->Name;
    g.typ = k.konto->Typ;
    g.anfang = k.vorJahr;
    Betrag saldo = g.anfang;
    size_t monat = 0;
    for (const auto& [tag, bewegung] : k.tage) {
      const Datum d = Datum::ausTagnummer(tag);
      while (monat + 1 < static_cast<size_t>(d.monat())) g.monatsende[monat++] = saldo;
      saldo += bewegung.first;
      g.verlauf.push_back({d, saldo, bewegung.second});
    }
    while (monat < 12) g.monatsende[monat++] = saldo;
    // The total covers every slot, lines before, after and without a date included, so it can
    // differ from the last point of verlauf.
    for (const Betrag& x : k.bewegung) g.stand += x;
    u.geldkonten.push_back(std::move(g));
  }
  return u;
}

std::vector<std::string> uebersichtTabelle(const Uebersicht& u) {
  // Amounts use the plain format, without thousands points.
  const auto b = [](Betrag x) { return formatiere(x, BetragFormat::Einfach); };
  const auto t = [](std::initializer_list<std::string> felder) {
    std::string z;
    for (const std::string& f : felder) z += (z.empty() ? "" : "\t") + f;
    return z;
  };
  std::vector<std::string> aus;
  aus.push_back(t({"Übersicht", std::to_string(u.jahr), u.mandant}));
  for (const Firmenkennung& f : u.kennungen)
    aus.push_back(t({"Kennung", f.kennung, f.name, f.gewaehlt ? "gewählt" : "nicht gewählt"}));
  aus.push_back(t({"Monat", "Einnahmen", "Ausgaben", "Gewinn", "Gewinn kumuliert"}));
  Betrag kumuliert;
  // The cumulated profit runs over the twelve months only; lines outside the year are left out of
  // it.
  for (size_t m = 0; m < 12; ++m) {
    kumuliert += u.monate[m].gewinn();
    aus.push_back(t({monatsnamen()[m], b(u.monate[m].einnahmen), b(u.monate[m].ausgaben), b(u.monate[m].gewinn()),
                     b(kumuliert)}));
  }
  // The row for lines outside the year appears only when it holds an amount.
  if (!u.ausserhalb.einnahmen.istNull() || !u.ausserhalb.ausgaben.istNull())
    aus.push_back(t({"außerhalb des Jahres", b(u.ausserhalb.einnahmen), b(u.ausserhalb.ausgaben),
                     b(u.ausserhalb.gewinn()), ""}));
  aus.push_back(t({"Jahr (EA Rechnung)", b(u.jahrSumme.einnahmen), b(u.jahrSumme.ausgaben), b(u.jahrSumme.gewinn()), ""}));
  aus.push_back(t({"Kennung # (ohne Gewinn)", b(u.privat.einnahmen), b(u.privat.ausgaben), b(u.privat.gewinn()), ""}));
  aus.push_back(t({u.monatlich ? "UST-Monat" : "UST-Quartal", "Umsatzsteuer", "Vorsteuer", "Zahllast", "Abschluss"}));
  for (const UstZeitraum& z : u.ust)
    aus.push_back(t({z.name, b(z.umsatzsteuer), b(z.vorsteuer), b(z.zahllast()), z.abgeschlossen ? "gebucht" : "offen"}));
  if (u.naechsterAbschluss) {
    const Faelligkeit& f = *u.naechsterAbschluss;
    aus.push_back(t({"Nächster UST-Abschluss", u.ust[f.zeitraum].name, formatiere(f.faellig), b(f.zahllast)}));
  }
  aus.push_back(t({"Geldkonto", "Name", "Anfang", "Stand"}));
  for (const Geldkonto& g : u.geldkonten) aus.push_back(t({g.knr, g.name, b(g.anfang), b(g.stand)}));
  aus.push_back(t({"Monatsende", "Jänner … Dezember"}));
  // One row per bank or cash account: its Knr and then the twelve month-end balances.
  for (const Geldkonto& g : u.geldkonten) {
    std::string z = g.knr;
    for (const Betrag& x : g.monatsende) z += "\t" + b(x);
    aus.push_back(z);
  }
  for (const auto& [titel, liste] : {std::pair{"Größte Ausgaben", &u.groessteAusgaben},
                                     std::pair{"Größte Einnahmen", &u.groessteEinnahmen}}) {
    aus.push_back(t({titel, "Name", "Betrag"}));
    for (const Rangplatz& r : *liste) aus.push_back(t({r.knr, r.name, b(r.betrag)}));
  }
  for (const std::string& h : u.hinweise) aus.push_back(t({"Hinweis", h}));
  return aus;
}

}  // namespace lx
