/*
 * Writes one income-expense statement per company code and then a summary file, all line by line
 * into a Zeilenziel between beginne and fertig. eaRechnung builds a single Lauf and calls
 * abrechnung once per code. That call prints the statement and also fills two stores: the
 * company's per-rate sums in its Firma, and the gain, loss and form-field lines kept in Lauf. The
 * summary calls (summenKopf, firmensummen per company, gesamtsummen, finanzamt, formularfelder)
 * read those accumulated values, so every abrechnung has to run before them.
 */
#include "reports/earechnung.h"

#include <algorithm>
#include <optional>

#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/konten.h"
#include "data/kontenplan.h"
#include "data/text.h"
#include "report/zeilenformat.h"
#include "reports/zeilenziel.h"
#include "views/journalansicht.h"
#include "views/textordnung.h"

namespace lx {
namespace {

// Statement file.
constexpr std::string_view kMandant = "%-86.86s";
constexpr std::string_view kFirmaJahr = "%86.86s %4.4d";
constexpr std::string_view kAbschnitt = "%-92.82s ";
// Expenses take the first 15-character amount column and income the 30-wide field, i.e. the second
// column, so kSummen prints expenses then income in the same two columns.
constexpr std::string_view kEinnahme = "%-10.10s %-50.50s%30.2n";
constexpr std::string_view kAusgabe = "%-10.10s %-50.50s%15.2n";
constexpr std::string_view kStrich = "%-60s %-30.30s";
constexpr std::string_view kSummen = "%-10.10s %-50s%15.2n%15.2n";
// A loss is printed in the income column and a gain in the expense column, so that after this line
// both columns reach the larger total printed below.
constexpr std::string_view kVerlust = "%-60.60s %30.2n";
constexpr std::string_view kGewinn = "%-60.60s %15.2n";

// Summary file.
constexpr std::string_view kKopf = "Buchhaltung %4.4d %-86.86s";
constexpr std::string_view kTitel = "%91.91s ";
constexpr std::string_view kFirma = "%-86.86s ";
constexpr std::string_view kMwst0 = "    MWST  0 : %15.2n%";
constexpr std::string_view kMwst10 = "    MWST 10 : %15.2n%15.2n%15.2n";
constexpr std::string_view kMwst20 = "    MWST 20 : %15.2n%15.2n%15.2n";
// 4,9 %: only where such amounts exist, so that the files of books with whole rates stay as they were.
constexpr std::string_view kMwst49 = "    MWST4,9 : %15.2n%15.2n%15.2n";
constexpr std::string_view kVorst49 = "    VORST4,9: %15.2n%15.2n%15.2n";
constexpr std::string_view kGesMwst49 = "    MWST 4,9 : %15.2n%15.2n%15.2n";
constexpr std::string_view kGesVorst49 = "    VORST4,9 : %15.2n%15.2n%15.2n";
constexpr std::string_view kVorst0 = "    VORST 0 : %15.2n%";
constexpr std::string_view kVorst10 = "    VORST10 : %15.2n%15.2n%15.2n";
constexpr std::string_view kVorst20 = "    VORST20 : %15.2n%15.2n%15.2n";
constexpr std::string_view kNettoSum = "    NettoSum: %15.2n%";
constexpr std::string_view kGesMwst0 = "    MWST 0   : %15.2n";
constexpr std::string_view kGesMwst10 = "    MWST 10  : %15.2n%15.2n%15.2n";
constexpr std::string_view kGesMwst20 = "    MWST 20  : %15.2n%15.2n%15.2n";
constexpr std::string_view kGesMwst1020 = "    MWST10+20: %15.2n%15.2n%15.2n";
constexpr std::string_view kGesVorst0 = "    VORST 0  : %15.2n";
constexpr std::string_view kGesVorst10 = "    VORST10  : %15.2n%15.2n%15.2n";
constexpr std::string_view kGesVorst20 = "    VORST20  : %15.2n%15.2n%15.2n";
constexpr std::string_view kGesVorst1020 = "    VST10+20 : %15.2n%15.2n%15.2n";
constexpr std::string_view kGesamt = "    Gesamt   : %30.2n";
constexpr std::string_view kGewinnSumme = "    Gewinn   : %15.2n";
constexpr std::string_view kVerlustSumme = "    Verlust  : %15.2n";
constexpr std::string_view kGv = "    G-V      : %15.2n";
constexpr std::string_view kNettoMinus = "    NettoSum-: %15.2n";
constexpr std::string_view kNettoPlus = "    NettoSum+: %15.2n";
constexpr std::string_view kUeberschuss = "Überschuss   :%15.2n %-60.60";
constexpr std::string_view kVorauszahlung = "Vorauszahlung:%15.2n %-60.60";
constexpr std::string_view kFiamSumme = "Summe        :%15.2n %-60.60s";
constexpr std::string_view kFeldzeile = "%-10.10s%1.1s%12.2f  %-10.10s %-45.45s";
constexpr std::string_view kFeldSumme = "%-11.11s%12.2n";

// The account whose ledger lines finanzamt walks, and the two counter accounts by which it takes
// or skips each line.
constexpr const char* kFiamKonto = "37FIAM";
constexpr const char* kUeberschussKonto = "25USTÜBER";
constexpr const char* kZahllastKonto = "35USTZALA";
constexpr const char* kOhneFelder =
    "Keine Auswertung, da Kontonamen mit \"FIAM-Feldnummer:\" beginnen müssen!";

// The 101 '=' are cut to 91 by the precision.
std::string regel() { return formatZeile("%-91.91s", {std::string(101, '=')}); }

// The n-th character (0-based) of a UTF-8 text; empty when the text is shorter.
std::string zeichen(std::string_view text, size_t n) {
  // With text "EXA" and n = 2: anfang is "EXA" (3 characters, more than 2), the first two
  // characters take 2 bytes, so the result is "A"; with "EX" anfang has only 2 characters and the
  // result is empty.
  const std::string anfang = schneide(text, n + 1);
  if (zeichenAnzahl(anfang) <= n) return {};
  return anfang.substr(schneide(text, n).size());
}

using Seite = EaSeite;

Seite seite(const Konto& k, std::string_view kennung) {
  const EaZuordnung z = eaZuordnung(k);
  // A zero balance also gives Keine, so such accounts are neither printed nor summed.
  if (z.kennung != kennung || wert(k.Saldo).istNull()) return Seite::Keine;
  return z.seite;
}

// Sums by VAT rate; other rates count in no rate sum. An empty rate is rate 0.
struct Saetze {
  Betrag s0, s10, s20, s49;
  void addiere(const SatzFeld& ustP, Betrag b) {
    // Rates are compared in hundredths: 10 * kProProzent is 10 %, and 490 is 4,9 % on the same
    // scale; any other rate (e.g. 13 %) is still printed in the statement but is left out of every
    // rate sum and of NettoSum.
    switch (ustP.value_or(0).hundertstel()) {
      case 0: s0 += b; break;
      case 10 * Steuersatz::kProProzent: s10 += b; break;
      case 20 * Steuersatz::kProProzent: s20 += b; break;
      case 490: s49 += b; break;
      default: break;
    }
  }
  Betrag summe() const { return s0 + s10 + s20 + s49; }
};

struct Firma {
  std::string name;
  bool privat = false;
  Saetze einnahmen, ausgaben;  // balances as they stand: income negative
};

// zehntel / 10 of an amount: 1 = 10 %, 2 = 20 %, 11 and 12 the gross amounts. Exact to 1/10000.
Betrag zehntel(Betrag b, int zehntel) { return *anteil(b, zehntel, 10); }
// 4,9 % of an amount, and the amount with 4,9 % on top. Exact to 1/10000.
Betrag steuer49(Betrag b) { return *anteil(b, 49, 1000); }
Betrag brutto49(Betrag b) { return *anteil(b, 1049, 1000); }

struct Feldzeile {
  std::string text;
  Betrag betrag;
};

// "9040: Erlöse" -> field number "9040" and field text " Erlöse".
std::optional<std::pair<std::string, std::string>> feldnummer(std::string_view name) {
  const size_t doppelpunkt = name.find(':');
  if (doppelpunkt == std::string_view::npos) return std::nullopt;
  const std::string_view nummer = name.substr(0, doppelpunkt);
  const size_t laenge = zeichenAnzahl(nummer);
  // Only the first colon counts: ": x" (empty number) and a number of ten characters give nothing,
  // as does a name without a colon.
  if (laenge < 1 || laenge > 9) return std::nullopt;
  return std::pair{std::string(nummer), std::string(name.substr(doppelpunkt + 1))};
}

// One run over all statements; it carries the totals from the statement files into the summary, so
// one instance must serve both.
class Lauf {
 public:
  Lauf(const IniDatei& ini, Zeilenziel& ziel) : ziel_(ziel) {
    jahr_ = buchung1(ini).jahr();
    mandant_ = mandantName(ini);
  }

  int jahr() const { return jahr_; }

  // One statement file; its field lines are kept for the summary.
  void abrechnung(const std::vector<Konto>& plan, std::string_view kennung, Firma& f) {
    aus(formatZeile(kMandant, {mandant_}));
    aus(formatZeile(kFirmaJahr, {f.name, jahr_}));
    aus(regel());
    aus("");
    aus(formatZeile(kAbschnitt, {"Einnahmen (Netto)"}));
    aus(formatZeile(kAbschnitt, {"---------"}));
    // einnahmen sums the raw, negative income balances and is turned positive only after the loop;
    // the lines print -saldo so income shows positive.
    Betrag einnahmen, ausgaben;
    for (const Konto& k : plan) {
      if (seite(k, kennung) != Seite::Einnahme) continue;
      const Betrag saldo = wert(k.Saldo);
      // "." marks an income field line and " " an expense one, as the legend at the end of
      // formularfelder explains.
      sammleFeld(k, ".");
      aus(formatZeile(kEinnahme, {k.Knr, k.Name, -saldo}));
      einnahmen += saldo;
      f.einnahmen.addiere(k.UstP, saldo);
    }
    aus("");
    aus(formatZeile(kAbschnitt, {"Ausgaben (Netto)"}));
    aus(formatZeile(kAbschnitt, {"---------"}));
    for (const Konto& k : plan) {
      if (seite(k, kennung) != Seite::Ausgabe) continue;
      const Betrag saldo = wert(k.Saldo);
      sammleFeld(k, " ");
      aus(formatZeile(kAusgabe, {k.Knr, k.Name, saldo}));
      ausgaben += saldo;
      f.ausgaben.addiere(k.UstP, saldo);
    }
    einnahmen = -einnahmen;
    const std::string strich = formatZeile(kStrich, {"", std::string(60, '-')});
    aus(strich);
    aus(formatZeile(kSummen, {"", "", ausgaben, einnahmen}));
    // Equal totals count as a gain of 0.
    if (ausgaben > einnahmen) {
      aus(formatZeile(kVerlust, {"VERLUST", ausgaben - einnahmen}));
      if (!f.privat) verlust_ += ausgaben - einnahmen;
    } else {
      aus(formatZeile(kGewinn, {"GEWINN", einnahmen - ausgaben}));
      if (!f.privat) gewinn_ += einnahmen - ausgaben;
    }
    // Example: income 1000, expenses 400: gain 600 in the expense column, and both columns then
    // total 1000.
    const Betrag groessere = std::max(einnahmen, ausgaben);
    aus(strich);
    aus(formatZeile(kSummen, {"", "", groessere, groessere}));
    aus(formatZeile(kStrich, {"", std::string(60, '=')}));
  }

  void summenKopf() {
    aus(formatZeile(kKopf, {jahr_, mandant_}));
    aus(regel());
    aus(formatZeile(kTitel, {"UMSATZSTEUER - SUMMEN:"}));
  }

  // Rate lines appear only for non-zero sums, but NettoSum is printed for each company.
  void firmensummen(const Firma& f) {
    const Saetze& e = f.einnahmen;
    const Saetze& a = f.ausgaben;
    aus("");
    aus(formatZeile(kFirma, {f.name}));
    if (!e.s0.istNull()) aus(formatZeile(kMwst0, {e.s0}));
    if (!e.s10.istNull()) aus(formatZeile(kMwst10, {e.s10, zehntel(e.s10, 1), zehntel(e.s10, 11)}));
    if (!e.s20.istNull()) aus(formatZeile(kMwst20, {e.s20, zehntel(e.s20, 2), zehntel(e.s20, 12)}));
    if (!e.s49.istNull()) aus(formatZeile(kMwst49, {e.s49, steuer49(e.s49), brutto49(e.s49)}));
    if (!a.s0.istNull()) aus(formatZeile(kVorst0, {a.s0}));
    if (!a.s10.istNull()) aus(formatZeile(kVorst10, {a.s10, zehntel(a.s10, 1), zehntel(a.s10, 11)}));
    if (!a.s20.istNull()) aus(formatZeile(kVorst20, {a.s20, zehntel(a.s20, 2), zehntel(a.s20, 12)}));
    if (!a.s49.istNull()) aus(formatZeile(kVorst49, {a.s49, steuer49(a.s49), brutto49(a.s49)}));
    // Income sums are negative, so a gain gives a negative NettoSum: income -1000 and expenses 400
    // give -600.
    const Betrag netto = e.summe() + a.summe();
    aus(formatZeile(kNettoSum, {netto}));
    // nettoPlus_ takes every company; nettoMinus_ leaves out those whose name begins with "#".
    nettoPlus_ += netto;
    if (!f.privat) nettoMinus_ += netto;
    mwst_.s0 += e.s0;
    mwst_.s10 += e.s10;
    mwst_.s20 += e.s20;
    mwst_.s49 += e.s49;
    vorst_.s0 += a.s0;
    vorst_.s10 += a.s10;
    vorst_.s20 += a.s20;
    vorst_.s49 += a.s49;
  }

  void gesamtsummen() {
    // The 0, 10, 20 and 10+20 rows are printed even when zero; the 4,9 rows only when there is
    // such an amount.
    const Betrag m10 = mwst_.s10, m20 = mwst_.s20, v10 = vorst_.s10, v20 = vorst_.s20;
    aus("");
    aus(regel());
    aus(formatZeile(kTitel, {"UMSATZSTEUER - GESAMTSUMMEN:"}));
    aus(formatZeile(kGesMwst0, {mwst_.s0}));
    aus(formatZeile(kGesMwst10, {m10, zehntel(m10, 1), zehntel(m10, 11)}));
    aus(formatZeile(kGesMwst20, {m20, zehntel(m20, 2), zehntel(m20, 12)}));
    aus(formatZeile(kGesMwst1020,
                    {m10 + m20, zehntel(m10, 1) + zehntel(m20, 2), zehntel(m10, 11) + zehntel(m20, 12)}));
    const Betrag m49 = mwst_.s49, v49 = vorst_.s49;
    if (!m49.istNull()) aus(formatZeile(kGesMwst49, {m49, steuer49(m49), brutto49(m49)}));
    aus(formatZeile(kGesVorst0, {vorst_.s0}));
    aus(formatZeile(kGesVorst10, {v10, zehntel(v10, 1), zehntel(v10, 11)}));
    aus(formatZeile(kGesVorst20, {v20, zehntel(v20, 2), zehntel(v20, 12)}));
    aus(formatZeile(kGesVorst1020,
                    {v10 + v20, zehntel(v10, 1) + zehntel(v20, 2), zehntel(v10, 11) + zehntel(v20, 12)}));
    if (!v49.istNull()) aus(formatZeile(kGesVorst49, {v49, steuer49(v49), brutto49(v49)}));
    // Output tax comes from negative income sums and input tax from positive expense sums, so this
    // total is input tax less output tax: income 1000 at 20 % (-200) and expenses 500 at 20 %
    // (100) give -100.
    aus(formatZeile(kGesamt, {zehntel(m10, 1) + zehntel(m20, 2) + zehntel(v10, 1) + zehntel(v20, 2) + steuer49(m49) +
                              steuer49(v49)}));
    aus("");
    aus(formatZeile(kGewinnSumme, {gewinn_}));
    aus(formatZeile(kVerlustSumme, {verlust_}));
    aus(formatZeile(kGv, {gewinn_ - verlust_}) + " ohne Summen für LWG und Privat (Firmenkennung=#...)");
    aus("");
    aus(formatZeile(kNettoMinus, {nettoMinus_}) + " Summe von \"NettoSum\" (oben)ohne Kennung #");
    aus(formatZeile(kNettoPlus, {nettoPlus_}) + " Summe von \"NettoSum\" (oben) mit Kennung #");
    aus("");
  }

  // The VAT refunds and payments booked against the tax office, in booking order.
  void finanzamt(const Konten& konten) {
    aus(regel());
    aus(formatZeile(kTitel, {"UMSATZSTEUER - An FIAM gemeldet:"}));
    Betrag summe;
    konten.durchlaufeKonto(kFiamKonto, Reihenfolge::Aufsteigend, [&](const KontenZeile& z) {
      // A line is counted only when its counter account is one of the two; every other line is
      // passed over, and returning true keeps the walk going to the end.
      if (z.GKnt == kUeberschussKonto) {
        aus(formatZeile(kUeberschuss, {wert(z.SollBetrag)}));
        summe -= wert(z.SollBetrag);
      } else if (z.GKnt == kZahllastKonto) {
        aus(formatZeile(kVorauszahlung, {wert(z.HabenBetrag)}));
        summe += wert(z.HabenBetrag);
      }
      return true;
    });
    aus(formatZeile(kFiamSumme, {summe, "Bitte mit FIAM-Belegen vergleichen [  ]"}));
  }

  // The field lines sorted as text and grouped by field number (the first 10 characters), with a
  // sum line per field and per first two characters of the field number.
  void formularfelder() {
    aus("");
    aus(regel());
    aus(formatZeile(kTitel, {"Summen für Finazamt-Formulare:"}));
    aus("");
    if (felder_.empty()) {
      aus(kOhneFelder);
      return;
    }
    // In the order of the text, without regard to case; field numbers that differ only by case
    // ("B1", "b1") are different fields, and each stands together with its prefix.
    std::stable_sort(felder_.begin(), felder_.end(), [](const Feldzeile& a, const Feldzeile& b) {
      // The comparison looks first at the two-character prefix and then at the ten-character field
      // number. At each step it checks case-insensitively and then exactly, so "B1" and "b1" sort
      // next to each other but never mix, and the grouping loop below, which compares exactly,
      // sees each field as one unbroken run.
      for (const size_t laenge : {size_t{2}, size_t{10}}) {
        const std::string ta = schneide(a.text, laenge), tb = schneide(b.text, laenge);
        if (!gleichOhneFall(ta, tb)) return textVor(a.text, b.text);
        if (ta != tb) return ta < tb;
      }
      return textVor(a.text, b.text);
    });
    Betrag praefixSumme;
    // The inner loop gathers the run of lines with the same ten-character field number and prints
    // its sum; the prefix sum keeps adding across fields until the prefix changes.
    for (size_t i = 0; i < felder_.size();) {
      const std::string feld = schneide(felder_[i].text, 10);
      const std::string praefix = schneide(feld, 2);
      Betrag summe;
      size_t j = i;
      for (; j < felder_.size() && schneide(felder_[j].text, 10) == feld; ++j) {
        aus(felder_[j].text);
        summe += felder_[j].betrag;
      }
      // An empty line stands before the last field's sum, and only there.
      const bool letzte = j == felder_.size();
      if (letzte) aus("");
      aus(formatZeile(kFeldSumme, {feld, summe}) + " ----------");
      aus("");
      praefixSumme += summe;
      // The prefix sum is closed when the next field has another two-character prefix or when no
      // field follows; it is then reset for the next prefix.
      if (letzte || schneide(felder_[j].text, 2) != praefix) {
        aus(formatZeile(kFeldSumme, {praefix, praefixSumme}));
        aus("=======================");
        praefixSumme = Betrag{};
      }
      aus("");
      i = j;
    }
    aus("LEGENDE:");
    aus("  . = rechte HABEN Spalte (typisch für Einnahmen)");
  }

 private:
  void aus(std::string_view zeile) { ziel_.zeile(zeile); }

  // Accounts whose name has no field number are left out of the form sums.
  void sammleFeld(const Konto& k, const char* markierung) {
    const auto feld = feldnummer(k.Name);
    if (!feld) return;
    // The sums take the balance itself: it is what the line shows, also when it is too wide
    // for its 12 characters.
    felder_.push_back({formatZeile(kFeldzeile, {feld->first, markierung, wert(k.Saldo), k.Knr, feld->second}),
                       wert(k.Saldo)});
  }

  // Filled by abrechnung and firmensummen, read by the summary methods.
  Zeilenziel& ziel_;
  int jahr_ = 0;
  std::string mandant_;
  std::vector<Feldzeile> felder_;
  Saetze mwst_, vorst_;
  Betrag gewinn_, verlust_, nettoMinus_, nettoPlus_;
};

std::string pfadText(const std::filesystem::path& verzeichnis) {
  std::string p = verzeichnis.string();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

}  // namespace

EaZuordnung eaZuordnung(const Konto& k) {
  EaZuordnung z;
  // A Gruppe with fewer than three characters has no code and so stays Keine; the side is taken
  // from the first byte alone.
  z.kennung = zeichen(k.Gruppe, 2);
  if (z.kennung.empty()) return z;
  switch (k.Gruppe[0]) {
    case 'E': z.seite = EaSeite::Einnahme; break;
    case 'A':
    case 'B': z.seite = EaSeite::Ausgabe; break;
    default: break;
  }
  return z;
}

std::vector<std::string> eaKennungen(const IniDatei& ini) {
  std::vector<std::string> kennungen;
  for (const IniEintrag& e : firmenkennungen(ini)) {
    const std::string kennung = zeichen(e.schluessel, 0);
    // Only the first occurrence of a code is kept, in section order; the search is linear over the
    // codes found so far.
    if (std::find(kennungen.begin(), kennungen.end(), kennung) == kennungen.end()) kennungen.push_back(kennung);
  }
  return kennungen;
}

std::string eaDateiname(int jahr, std::string_view kennung) {
  return "EAR" + std::to_string(jahr) + std::string(kennung) + ".txt";
}

EaRechnung eaRechnung(const Kontenplan& plan, const Konten& konten, const IniDatei& ini,
                      const std::filesystem::path& verzeichnis, Zeilenziel& ziel, Rueckfrage& r) {
  Lauf lauf(ini, ziel);
  EaRechnung ergebnis;
  ergebnis.jahr = lauf.jahr();

  // Each code once: a later entry with the same first character names the same file and would
  // count the same accounts into the totals a second time.
  const std::vector<std::string> kennungen = eaKennungen(ini);
  // Taken from the raw entries, not from the deduplicated codes, and used only to choose the
  // message.
  ergebnis.mitKennungen = !firmenkennungen(ini).empty();

  const std::vector<Konto> alle = plan.alle();
  std::vector<Firma> firmen;
  for (const std::string& kennung : kennungen) {
    Firma f;
    f.name = firmenname(ini, kennung);
    // Such a company is still written and its VAT counts in the rate totals; only gain, loss and
    // NettoSum- leave it out.
    f.privat = f.name.starts_with('#');
    const std::string datei = eaDateiname(ergebnis.jahr, kennung);
    ziel.beginne(datei);
    lauf.abrechnung(alle, kennung, f);
    ziel.fertig();
    ergebnis.dateien.push_back(datei);
    firmen.push_back(std::move(f));
  }

  // The message is shown after all statement files are written and before the summary is begun.
  if (ergebnis.mitKennungen)
    r.meldung("EA Rechnungen \"EAR" + std::to_string(ergebnis.jahr) + "x.txt\" wurden im Pfad \"" +
              pfadText(verzeichnis) + "/\" gespeichert.");
  else
    r.meldung(kEaOhneKennungen);

  // Written last, so that it can use the totals gathered while the statement files were written.
  ziel.beginne(kEaSummenDatei);
  lauf.summenKopf();
  for (const Firma& f : firmen) lauf.firmensummen(f);
  lauf.gesamtsummen();
  lauf.finanzamt(konten);
  lauf.formularfelder();
  ziel.fertig();
  ergebnis.dateien.push_back(kEaSummenDatei);
  return ergebnis;
}

EaRechnung eaRechnung(Buecher& b, IniDatei& ini, const std::filesystem::path& verzeichnis, Zeilenziel& ziel,
                      Rueckfrage& r) {
  merkeErstesBuchungsdatum(b.journal(), ini);
  return eaRechnung(b.kontenplan(), b.konten(), ini, verzeichnis, ziel, r);
}

}  // namespace lx
