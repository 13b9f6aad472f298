#include "reports/igerwerb.h"

#include "booking/ustmeldung.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/journal.h"
#include "data/text.h"
#include "report/berichtsseite.h"
#include "report/zeilenformat.h"

namespace lx {
namespace {

namespace fs = std::filesystem;

// Every line of the report except the empty ones starts with this margin.
const std::string kRand(10, ' ');

constexpr const char* kKopf = "Buchhaltung %4.4d %-86.86s";
constexpr const char* kStrich = "%-91.91s";
constexpr const char* kErwerb10 = "I.g.Erwerbsteuer 10%%: %15.2n %15.2n";
constexpr const char* kErwerb20 = "I.g.Erwerbsteuer 20%%: %15.2n %15.2n";
constexpr const char* kErwerbX = "I.g.Erwerbsteuer %2d%%: %15.2n %15.2n";
// Only where such acquisitions exist: the report of books without them stays as it was.
constexpr const char* kErwerb13 = "I.g.Erwerbsteuer 13%%: %15.2n %15.2n";
constexpr const char* kErwerb49 = "I.g.Erwerbsteuer4,9%%: %15.2n %15.2n";
constexpr const char* kErwerbSumme = "I.g.Erwerbsteuer sum: %15.2n %15.2n";
constexpr const char* kErwerbJahr = "I.g.Erwerbsteuer SUM: %15.2n";
constexpr const char* kUstKonto = "UST-Knt:%-15.15s%15.15s%15.2n";
constexpr const char* kVorauszahlung = "UST-Vorauszahlung(+)   %30.2n";

// The markers in an account number and what they sum.
constexpr std::string_view kMarke10 = "*E10", kMarke20 = "*E20", kMarkeX = "*EX", kMarkeAlle = "*E";
constexpr std::string_view kMarke13 = "*E13", kMarke49 = "*E49";

// Acquisitions of one marker on a line: its SollBetrag where the SOLL account carries it, less
// its HabenBetrag where the HABEN account does.
Betrag erwerb(const JournalZeile& z, std::string_view marke) {
  Betrag b;
  if (z.SollKnt.find(marke) != std::string::npos) b += wert(z.SollBetrag);
  if (z.HabenKnt.find(marke) != std::string::npos) b -= wert(z.HabenBetrag);
  return b;
}

Betrag steuer(Betrag a, int prozent) { return *anteil(a, prozent, 100); }
Betrag steuer49(Betrag a) { return *anteil(a, 49, 1000); }

IgErwerbSummen::Monat leereSumme(size_t konten) {
  IgErwerbSummen::Monat m;
  m.ust.assign(konten, Betrag{});
  return m;
}

void addiere(IgErwerbSummen::Monat& ziel, const IgErwerbSummen::Monat& m) {
  ziel.a10 += m.a10;
  ziel.a20 += m.a20;
  ziel.ax += m.ax;
  ziel.a13 += m.a13;
  ziel.a49 += m.a49;
  for (size_t i = 0; i < ziel.ust.size(); ++i) ziel.ust[i] += m.ust[i];
}

std::string zeile(std::string_view format, std::initializer_list<FormatWert> werte) {
  return kRand + formatZeile(format, werte);
}

// The four lines of a period for its VAT return file, whatever their values.
std::vector<std::string> vierZeilen(const IgErwerbSummen::Monat& p, int prozent) {
  // Table amounts have two decimals, so each tax is exact in four and their sum is the sum
  // rounded once.
  const Betrag s10 = steuer(p.a10, 10), s20 = steuer(p.a20, 20), sx = steuer(p.ax, prozent);
  return {zeile(kErwerb10, {p.a10, s10}), zeile(kErwerb20, {p.a20, s20}), zeile(kErwerbX, {prozent, p.ax, sx}),
          zeile(kErwerbSumme, {p.a10 + p.a20 + p.ax, s10 + s20 + sx})};
}

void kontozeilen(const IgErwerbSummen::Monat& p, const IgErwerbEinstellungen& e,
                 const std::function<void(std::string)>& aus) {
  Betrag summe;
  for (size_t i = 0; i < e.ustKonten.size(); ++i) {
    aus(zeile(kUstKonto, {e.ustKonten[i], "", p.ust[i]}));
    summe += p.ust[i];
  }
  aus(zeile(kVorauszahlung, {summe}));
}

// A line that this report wrote into a VAT return file: the margin, the tax text and then art
// ("10%: ", "sum: "); an empty art stands for the further rate, any number before "%: ".
bool istErwerbszeile(std::string_view z, std::string_view art) {
  const std::string anfang = kRand + "I.g.Erwerbsteuer ";
  if (z.substr(0, anfang.size()) != anfang) return false;
  const std::string_view rest = z.substr(anfang.size());
  if (!art.empty()) return rest.substr(0, art.size()) == art;
  const size_t prozent = rest.find("%: ");
  return prozent != std::string_view::npos && prozent > 0 &&
         rest.substr(0, prozent).find_first_not_of(" -0123456789") == std::string_view::npos;
}

std::vector<std::string> textzeilen(std::string_view inhalt) {
  const std::string text = textAusDatei(inhalt);
  std::vector<std::string> zeilen;
  size_t i = 0;
  while (i < text.size()) {
    const size_t ende = text.find_first_of("\r\n", i);
    if (ende == std::string::npos) {
      zeilen.push_back(text.substr(i));
      break;
    }
    zeilen.push_back(text.substr(i, ende - i));
    i = ende + (text[ende] == '\r' && ende + 1 < text.size() && text[ende + 1] == '\n' ? 2 : 1);
  }
  return zeilen;
}

}  // namespace

IgErwerbSummen summiereIgErwerb(const Journal& j, const std::vector<std::string>& ustKonten) {
  IgErwerbSummen s;
  for (IgErwerbSummen::Monat& m : s.monate) m = leereSumme(ustKonten.size());
  int monatDavor = 0;
  j.durchlaufeBuchungen([&](int64_t position, const JournalZeile& z) {
    // An empty date is day 0, 30.12.1899.
    const Datum datum = z.Datum.value_or(Datum{});
    const int jahr = datum.jahr(), monat = datum.monat();
    if (position == 1) s.jahr = jahr;
    const bool gebucht = z.Ok == kOkGebucht || z.Ok == kOkGesichert;
    if (gebucht && monat < monatDavor)
      s.datumfehler.push_back({z.Bnr ? std::to_string(*z.Bnr) : std::string(), formatiere(z.Datum)});
    monatDavor = monat;
    if (!gebucht || jahr != s.jahr) return true;
    IgErwerbSummen::Monat& m = s.monate[monat - 1];
    m.a10 += erwerb(z, kMarke10);
    m.a20 += erwerb(z, kMarke20);
    m.ax += erwerb(z, kMarkeX);
    m.a13 += erwerb(z, kMarke13);
    m.a49 += erwerb(z, kMarke49);
    s.alleErwerbe += erwerb(z, kMarkeAlle);
    if (!z.UstKnt.empty())
      for (size_t i = 0; i < ustKonten.size(); ++i)
        if (z.UstKnt == ustKonten[i]) m.ust[i] += wert(z.UstHaben) - wert(z.UstSoll);
    return true;
  });
  return s;
}

void igErwerbZeilen(const IgErwerbSummen& s, const IgErwerbEinstellungen& e,
                    const std::function<void(std::string)>& aus,
                    const std::function<void(int, const std::vector<std::string>&)>& ustMeldung) {
  aus(zeile(kKopf, {s.jahr, schneide(e.mandant, 30)}));
  aus(zeile(kStrich, {std::string(101, '=')}));
  for (const IgErwerbSummen::Datumfehler& f : s.datumfehler)
    aus(kRand + "Datumfehler bei # " + f.bnr + " (" + f.datum + ")");

  const size_t konten = e.ustKonten.size();
  IgErwerbSummen::Monat jahr = leereSumme(konten), periode = leereSumme(konten);
  for (int m = 1; m <= 12; ++m) {
    if (m % 3 == 1 || e.monatlich) periode = leereSumme(konten);
    addiere(periode, s.monate[m - 1]);
    if (m % 3 != 0 && !e.monatlich) continue;
    addiere(jahr, periode);
    aus(kRand + "Monat " + std::to_string(m));
    if (!periode.a10.istNull()) aus(zeile(kErwerb10, {periode.a10, steuer(periode.a10, 10)}));
    if (!periode.a20.istNull()) aus(zeile(kErwerb20, {periode.a20, steuer(periode.a20, 20)}));
    if (!periode.ax.istNull()) aus(zeile(kErwerbX, {e.igProzent, periode.ax, steuer(periode.ax, e.igProzent)}));
    if (!periode.a13.istNull()) aus(zeile(kErwerb13, {periode.a13, steuer(periode.a13, 13)}));
    if (!periode.a49.istNull()) aus(zeile(kErwerb49, {periode.a49, steuer49(periode.a49)}));
    if (ustMeldung) ustMeldung(m, vierZeilen(periode, e.igProzent));
    kontozeilen(periode, e, aus);
  }

  aus("");
  aus("");
  aus(kRand + "Monat 1-12");
  aus(zeile(kErwerb10, {jahr.a10, steuer(jahr.a10, 10)}));
  aus(zeile(kErwerb20, {jahr.a20, steuer(jahr.a20, 20)}));
  aus(zeile(kErwerbX, {e.igProzent, jahr.ax, steuer(jahr.ax, e.igProzent)}));
  if (!jahr.a13.istNull()) aus(zeile(kErwerb13, {jahr.a13, steuer(jahr.a13, 13)}));
  if (!jahr.a49.istNull()) aus(zeile(kErwerb49, {jahr.a49, steuer49(jahr.a49)}));
  aus(zeile(kErwerbJahr, {s.alleErwerbe}));
  aus("");
  kontozeilen(jahr, e, aus);
}

std::string ergaenzeUstMeldung(std::string_view inhalt, const std::vector<std::string>& vier) {
  std::vector<std::string> zeilen = textzeilen(inhalt);
  const size_t n = zeilen.size();
  const bool schonErgaenzt = n >= 4 && n - 4 <= 15 && istErwerbszeile(zeilen[n - 4], "10%: ") &&
                             istErwerbszeile(zeilen[n - 3], "20%: ") && istErwerbszeile(zeilen[n - 2], "") &&
                             istErwerbszeile(zeilen[n - 1], "sum: ");
  if (schonErgaenzt) {
    // The lines before stand as the earlier run left them.
    zeilen.resize(n - 4);
  } else {
    zeilen.resize(n + 6);
    if (zeilen.size() > 15) {
      // Deleting the 15th line until 15 are left keeps the first 14 and the last one.
      zeilen[14] = std::move(zeilen.back());
      zeilen.resize(15);
    }
  }
  zeilen.insert(zeilen.end(), vier.begin(), vier.end());
  std::string text;
  for (const std::string& z : zeilen) text += z + "\r\n";
  return nachCp1252(text);
}

Berichtsseite igErwerbSeite() {
  Berichtsseite s("Courier New", 9, true);
  s.setzeJobTitel(kIgErwerbTitel);
  return s;
}

void igErwerb(const Journal& j, const fs::path& verzeichnis, bool monatlich, Berichtsseite& seite, Rueckfrage& r) {
  IniDatei ini(verzeichnis);
  IgErwerbEinstellungen e;
  e.ustKonten = ustKonten(ini);
  e.mandant = schneide(mandantName(ini), 30);
  e.igProzent = igProzent(ini);
  e.monatlich = monatlich;
  // Written back so that the key stands in the file after the first run.
  setzeIgProzent(ini, e.igProzent);

  const IgErwerbSummen s = summiereIgErwerb(j, e.ustKonten);
  seite.leeren();
  // Named by report and year, unlike the VAT closing's "Ust Voranmeldung …" in more than case.
  seite.setzeDateiname(std::string(kIgErwerbPdf) + " " + std::to_string(s.jahr));
  std::string datei;
  igErwerbZeilen(
      s, e,
      [&](std::string z) {
        datei += nachCp1252(z);
        datei += "\r\n";
        seite.zeile(std::move(z));
      },
      [&](int monat, const std::vector<std::string>& vier) {
        const fs::path pfad = findeDatei(verzeichnis, ustMeldungDateiname(monat));
        std::error_code ec;
        if (!fs::exists(pfad, ec)) return;
        schreibeDateiAtomar(pfad, ergaenzeUstMeldung(leseDatei(pfad), vier));
      });
  schreibeDateiAtomar(findeDatei(verzeichnis, kIgErwerbDatei), datei);
  r.meldung(kIgErwerbMeldung);
}

}  // namespace lx
