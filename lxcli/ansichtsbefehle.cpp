// konto, druck, suche: the chart rules, the prints as text and the journal search, on the
// same views the windows use.
#include <map>
#include <memory>
#include <ostream>

#include "app/rueckfrage.h"
#include "befehle.h"
#include "data/buecher.h"
#include "data/passwort.h"
#include "data/text.h"
#include "gespraech.h"
#include "views/ansichten.h"
#include "views/journaldruck.h"

namespace lxcli {
namespace fs = std::filesystem;
namespace {

using lx::Fehler;
using Feld = lx::KontoplanAnsicht::Feld;

// Maps each konto option to the chart field it fills; an option not in the map is a wrong call.
const std::map<std::string, Feld>& kontoFelder() {
  static const std::map<std::string, Feld> f = {
      {"--Knr", Feld::Knr},       {"--Typ", Feld::Typ},         {"--Name", Feld::Name},
      {"--UstKnt", Feld::UstKnt}, {"--UstP", Feld::UstP},       {"--Budget", Feld::Budget},
      {"--Gruppe", Feld::Gruppe}, {"--Seite", Feld::Seite}};
  return f;
}

constexpr const char* kKontoAufruf =
    "konto neu|aendern|loeschen|schutz [--Knr KNR] [--Typ T] [--Name N] [--UstKnt K] [--UstP P] [--Budget B] "
    "[--Gruppe G] [--Seite S] [--ja|--nein]";

// The books of a script that holds them open, or books opened for this verb alone.
struct Buchhaltung {
  // Uses the books a script holds open, or else opens its own with the table password from the
  // settings. Because eigene is declared before b, it is built first, so b can bind to it; a is
  // built last, on b.
  explicit Buchhaltung(Umgebung& u, lx::Rueckfrage& r)
      : eigene(u.buecher ? nullptr
                         : std::make_unique<lx::Buecher>(u.verzeichnis,
                                                         lx::tabellenpasswort(lx::IniDatei(u.verzeichnis)))),
        b(u.buecher ? *u.buecher : *eigene),
        a(b, u.verzeichnis, r) {}
  std::unique_ptr<lx::Buecher> eigene;
  lx::Buecher& b;
  lx::Ansichten a;
};

void schreibeSeite(std::ostream& aus, const lx::Berichtsseite& s) {
  for (const lx::Berichtszeile& z : s.zeilen()) aus << z.text << "\n";
}

// Tabs and line breaks inside a field become blanks, so each record stays one line of
// tab-separated fields.
void schreibeFelder(std::ostream& aus, const std::vector<std::string>& felder) {
  for (size_t i = 0; i < felder.size(); ++i) {
    if (i) aus << '\t';
    for (char c : felder[i]) aus << (c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
  }
  aus << '\n';
}

// The value of "--name WERT" among the options; false when the option is missing.
bool option(const std::vector<std::string>& a, size_t ab, const std::string& name, std::string& wert) {
  // An option must have a value after it: in ["journal", "--modus"] the loop never reaches
  // "--modus". The first occurrence wins.
  for (size_t i = ab; i + 1 < a.size(); ++i)
    if (a[i] == name) {
      wert = a[i + 1];
      return true;
    }
  return false;
}

}  // namespace

// The first word must be one of the four actions; everything after it is options.
int konto(const std::vector<std::string>& a, Umgebung& u) {
  if (a.empty() || (a[0] != "neu" && a[0] != "aendern" && a[0] != "loeschen" && a[0] != "schutz"))
    return falscherAufruf(u, kKontoAufruf);
  // --ja or --nein answers the chart's questions (without either: Nein, so nothing is deleted or
  // cleared unasked); each question is printed with its answer.
  Gespraech r(u.aus);
  r.zeigeAntworten();
  std::vector<std::pair<Feld, std::string>> felder;
  std::optional<std::string> knr;
  for (size_t i = 1; i < a.size(); ++i) {
    if (a[i] == "--ja" || a[i] == "--nein") {
      // One --ja or --nein answers both the delete-account question and the delete-VAT-entries
      // question.
      for (const lx::Frage f : {lx::Frage::KontoLoeschen, lx::Frage::UstEintraegeLoeschen}) r.antworte(f, a[i] == "--ja");
      continue;
    }
    const auto f = kontoFelder().find(a[i]);
    // An unknown option, or a field option with no value after it, makes a wrong call.
    if (f == kontoFelder().end() || i + 1 >= a.size()) return falscherAufruf(u, kKontoAufruf);
    if (f->second == Feld::Knr) knr = a[i + 1];
    // The pre-increment consumes the value, so the loop continues at the next option.
    felder.emplace_back(f->second, a[++i]);
  }
  const bool neu = a[0] == "neu";
  // Every action except neu needs --Knr. Only aendern takes other fields: "konto loeschen --Knr
  // 100 --Name X" gives two fields and is refused. --ja and --nein add no fields.
  if (!neu && (!knr || (a[0] != "aendern" && felder.size() > 1))) return falscherAufruf(u, kKontoAufruf);

  Buchhaltung bh(u, r);
  lx::KontoplanAnsicht& plan = bh.a.kontoplan();
  if (!neu) {
    // The account is named by its number as stored (upper case).
    if (!plan.geheZuKnr(lx::grossSchreiben(*knr))) throw Fehler("Das Konto \"" + *knr + "\" gibt es nicht.");
  }
  bool erledigt = false;
  if (a[0] == "loeschen") {
    // The account is cursor-positioned by geheZuKnr above; the message is printed only when the
    // chart allowed the deletion.
    erledigt = plan.loeschen();
    if (erledigt) u.aus << "Konto " << lx::grossSchreiben(*knr) << " gelöscht.\n";
  } else if (a[0] == "schutz") {
    erledigt = plan.schutzwechsel();
    if (erledigt) u.aus << "Konto " << plan.aktuell()->Knr << " hat jetzt den Typ \"" << plan.aktuell()->Typ << "\".\n";
  } else {
    // einfuegen opens an empty buffer and bearbeiten opens the current account's buffer; setzeFeld
    // and ok work on that buffer.
    if (neu)
      plan.einfuegen();
    else
      plan.bearbeiten();
    try {
      for (const auto& [feld, wert] : felder)
        if (neu || feld != Feld::Knr) plan.setzeFeld(feld, wert);
    } catch (const Fehler&) {
      // Leaves no edit open when a field value is rejected; the rethrown Fehler reaches fuehreAus,
      // which prints it and exits 1.
      plan.abbrechen();
      throw;
    }
    // ok applies the chart's rules to the buffer; if they refuse, the edit is dropped and the verb
    // exits 1.
    erledigt = plan.ok();
    if (erledigt)
      u.aus << "Konto " << plan.puffer().Knr << " gespeichert.\n";
    else
      plan.abbrechen();
  }
  return erledigt ? 0 : 1;
}

int druck(const std::vector<std::string>& a, Umgebung& u) {
  constexpr const char* kAufruf =
      "druck (journal [--modus N|--ab BNR] | konten [--modus 1|2|3] [--konto KNR] | kontoplan [--modus 0|1] | "
      "gruppensummen) [--pdf DATEI]";
  if (a.empty()) return falscherAufruf(u, kAufruf);
  const std::string& was = a[0];
  std::string modusText, ab, knr;
  // Options may come in any order after the print's kind.
  const bool mitModus = option(a, 1, "--modus", modusText);
  const bool mitAb = option(a, 1, "--ab", ab);
  const bool mitKonto = option(a, 1, "--konto", knr);
  std::string pdfDatei;
  const bool mitPdf = option(a, 1, "--pdf", pdfDatei);
  const size_t optionen = 2 * (mitModus + mitAb + mitKonto + mitPdf);
  // Every word after the kind must be a recognised option with its value. "journal --modus 1 x"
  // has 4 words against 1+2, and "--modus 1 --modus 2" counts once against 5 words, so both are
  // wrong calls.
  if (a.size() != 1 + optionen) return falscherAufruf(u, kAufruf);
  // The PDF target is checked before any books are opened, so a bad name changes nothing.
  const fs::path ziel = mitPdf ? pdfZiel(u, pdfDatei) : fs::path();
  // The page's lines as text, or the page rendered into the PDF file.
  const auto schreibeSeite = [&](std::ostream& aus, const lx::Berichtsseite& seite) {
    if (!mitPdf) return lxcli::schreibeSeite(aus, seite);
    if (!u.pdf(seite, ziel)) throw Fehler("Die Datei \"" + ziel.string() + "\" kann nicht geschrieben werden.");
  };
  const auto modusZahl = lx::parseGanzzahl(modusText);
  // Only a given --modus is checked; it must be a whole number from 0 to INT32_MAX. -1 below then
  // means "no mode given".
  if (mitModus && (!modusZahl || *modusZahl < 0 || *modusZahl > INT32_MAX)) return falscherAufruf(u, kAufruf);
  int modus = mitModus ? static_cast<int>(*modusZahl) : -1;

  Gespraech r(u.fehler);
  const lx::Druckzeit zeit = lx::druckzeitJetzt();
  // The journal and ledger lines go out as they are made: as text at once (in blocks of some
  // 64 KiB); for the PDF, which scales the page to its widest line, into a temporary file first.
  const auto speicher = mitPdf ? std::make_shared<lx::Zeilenspeicher>() : nullptr;
  std::string block;
  // Writes the collected text to the output in one call and empties the buffer.
  const auto schreibeBlock = [&] {
    u.aus.write(block.data(), static_cast<std::streamsize>(block.size()));
    block.clear();
  };
  const lx::Zeilenabnehmer zeilenweise =
      mitPdf ? speicher->abnehmer() : [&](const lx::Berichtsseite&, const lx::Berichtszeile& z) {
        block += z.text;
        block += '\n';
        if (block.size() >= (1 << 16)) schreibeBlock();
      };
  // For the PDF, the page takes the stored lines; for text, the rest of the block goes out first,
  // so the streamed lines come before the page's own lines.
  const auto mitZeilen = [&](lx::Berichtsseite seite) {
    if (speicher) seite.uebernimm(speicher);
    schreibeBlock();
    return seite;
  };
  // The journal print takes no --konto, and --modus and --ab exclude each other.
  if (was == "journal" && !mitKonto && !(mitModus && mitAb)) {
    Buchhaltung bh(u, r);
    if (mitAb) {
      const auto m = lx::journalModusAbBnr(ab);
      // When the booking number gives no mode, the verb returns 0 without printing anything.
      if (!m) return 0;  // 0: nothing is printed
      modus = *m;
    }
    // No mode given (-1) prints mode 0.
    schreibeSeite(u.aus, mitZeilen(bh.a.druckeJournal(std::max(modus, 0), zeit, zeilenweise)));
    return 0;
  }
  if (was == "konten" && !mitAb && (!mitModus || (modus >= 1 && modus <= 3))) {
    Buchhaltung bh(u, r);
    if (mitKonto) {
      // With --konto, only mode 3 is allowed; "konten --konto 100" alone also prints in mode 3.
      // The number is matched in upper case.
      if (mitModus && modus != 3) return falscherAufruf(u, kAufruf);
      if (!bh.a.kontoplan().geheZuKnr(lx::grossSchreiben(knr))) throw Fehler("Das Konto \"" + knr + "\" gibt es nicht.");
      modus = 3;
    }
    lx::KontoAnsicht& k = bh.a.konto();
    // Without --modus or --konto, the ledger prints in mode 2.
    k.druckModus = mitModus || mitKonto ? modus : 2;
    schreibeSeite(u.aus, mitZeilen(k.drucke(bh.a.mandant(), zeit, zeilenweise)));
    return 0;
  }
  // A missing mode (-1) passes the test and prints as mode 0. Negative modes were already refused
  // above.
  if (was == "kontoplan" && !mitAb && !mitKonto && (!mitModus || modus <= 1)) {
    Buchhaltung bh(u, r);
    const lx::Kontoplandruck d = bh.a.druckeKontoplan(std::max(modus, 0), zeit);
    schreibeSeite(u.aus, d.seite);
    // Besides the page, the chart is also written as CSV into the working directory.
    lx::schreibeKontoplanCsv(u.verzeichnis, d.csv);
    return 0;
  }
  // Group sums take no option except --pdf, so the option words must be just those of --pdf.
  if (was == "gruppensummen" && optionen == 2 * mitPdf) {
    Buchhaltung bh(u, r);
    schreibeSeite(u.aus, bh.a.druckeGruppensummen(zeit));
    return 0;
  }
  // An unknown kind, or options that do not fit the kind, end here.
  return falscherAufruf(u, kAufruf);
}

int suche(const std::vector<std::string>& a, Umgebung& u) {
  // Exactly "journal" and one search text are accepted.
  if (a.size() != 2 || a[0] != "journal") return falscherAufruf(u, "suche journal TEXT");
  Gespraech r(u.fehler);
  Buchhaltung bh(u, r);
  lx::JournalAnsicht& j = bh.a.journal();
  j.setzeSucheText(a[1]);
  // The search runs backward from the newest journal line; no match exits 1.
  if (!bh.a.journalSucheNeueste()) {
    u.fehler << "Keine Journalzeile enthält \"" << a[1] << "\".\n";
    return 1;
  }
  // A header line of field names comes first, then the matching line in the same tab-separated
  // form.
  schreibeFelder(u.aus, lx::journalFelder());
  schreibeFelder(u.aus, lx::alsText(*j.aktuelleZeile()));
  return 0;
}

}  // namespace lxcli
