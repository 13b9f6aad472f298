/*
 * Writes a folder for an external audit. It holds CSV files of the journal, its booked VAT-closing
 * rows, the chart of accounts, the account sheets, the change log and the log's rows, plus
 * beschreibung.txt, which gives each file's row count, SHA-256 and columns. All tables are read
 * inside one transaction, so the files agree with each other. CsvDatei feeds every byte it writes
 * to a SHA-256 digest, so the hash it returns on closing covers the whole file. The folder is
 * built under a hidden name beside the target, synced, and then put in the target's place by one
 * rename; any failure removes it.
 */
#include "protokoll/pruefexport.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "data/betrag.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/dateikopie.h"
#include "data/einstellungen.h"
#include "data/steuersatz.h"
#include "data/datum.h"
#include "protokoll/protokoll.h"
#include "report/berichtsseite.h"
#include "data/systemfehler.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

// One column of an export file as beschreibung.txt lists it: name, type word and meaning.
struct Spalte {
  const char* name;
  const char* typ;  // "Text", "Ganzzahl", "Betrag", "Datum"
  const char* bedeutung;
};

// Must follow the field order of journalFelder. It also describes ustabschluesse.csv, which
// carries the same fields.
const std::vector<Spalte> kJournalSpalten = {
    {"Position", "Ganzzahl", "Stelle der Zeile im Journal (Buchungsreihenfolge)"},
    {"Bnr", "Ganzzahl", "Buchungsnummer"},
    {"Datum", "Datum", "Buchungsdatum"},
    {"SollKnt", "Text", "Sollkonto"},
    {"HabenKnt", "Text", "Habenkonto"},
    {"SollBetrag", "Betrag", "Betrag auf dem Sollkonto (bei Einnahmen-/Ausgabenkonten netto)"},
    {"HabenBetrag", "Betrag", "Betrag auf dem Habenkonto"},
    {"UstKnt", "Text", "Umsatzsteuerkonto"},
    {"UstP", "Dezimalzahl", "Steuersatz in Prozent (z. B. 20 oder 4,9)"},
    {"UstSoll", "Betrag", "Steuer im Soll des Steuerkontos"},
    {"UstHaben", "Betrag", "Steuer im Haben des Steuerkontos"},
    {"Buchtext", "Text", "Buchungstext"},
    {"Anr", "Ganzzahl", "Bankauszugsnummer"},
    {"Beleg", "Text", "Belegnummer"},
    {"Ok", "Text", "Zustand: ~ vorbereitet, = gebucht, # gesichert, * Eröffnung vorbereitet"},
};
// Must follow the field order written for each account in pruefexport.
const std::vector<Spalte> kKontenplanSpalten = {
    {"Knr", "Text", "Kontonummer"},
    {"Typ", "Text", "Kontoart: B Bank, K Kassa, U Bestand, A Ausgaben, E Einnahmen, X Eröffnung; klein = geschützt"},
    {"Name", "Text", "Kontobezeichnung"},
    {"UstKnt", "Text", "Umsatzsteuerkonto des Kontos"},
    {"UstP", "Dezimalzahl", "Steuersatz in Prozent (z. B. 20 oder 4,9)"},
    {"Saldo", "Betrag", "Saldo (Soll minus Haben)"},
    {"Budget", "Betrag", "Budget"},
    {"Gruppe", "Text", "Gruppenschlüssel"},
    {"LastAnr", "Ganzzahl", "Auszugsnummer der letzten Buchung"},
};
// Must follow the field order written for each ledger row in pruefexport.
const std::vector<Spalte> kKontenSpalten = {
    {"Knr", "Text", "Konto des Kontoblatts"},
    {"Bnr", "Ganzzahl", "Buchungsnummer der Journalzeile"},
    {"Datum", "Datum", "Buchungsdatum"},
    {"GKnt", "Text", "Gegenkonto"},
    {"Buchtext", "Text", "Buchungstext (45 Zeichen)"},
    {"Anr", "Ganzzahl", "Bankauszugsnummer"},
    {"Beleg", "Text", "Belegnummer"},
    {"SollBetrag", "Betrag", "Soll"},
    {"HabenBetrag", "Betrag", "Haben"},
    {"Saldo", "Betrag", "Saldo des Kontos nach dieser Zeile"},
};
// Must follow the field order written for each log entry in pruefexport.
const std::vector<Spalte> kProtokollSpalten = {
    {"Nr", "Ganzzahl", "laufende Nummer des Eintrags"},
    {"ZeitUTC", "Text", "Zeitpunkt in koordinierter Weltzeit (JJJJ-MM-TTThh:mm:ssZ)"},
    {"ZeitLokal", "Text", "Zeitpunkt in Ortszeit (TT.MM.JJJJ hh:mm:ss)"},
    {"Vorgang", "Text", "Art der Änderung"},
    {"Tabelle", "Text", "betroffene Tabelle"},
    {"Schluessel", "Text", "betroffene Zeile"},
    {"Programm", "Text", "Programm und Version"},
    {"Benutzer", "Text", "Benutzername des Systems"},
    {"Angaben", "Text", "weitere Angaben"},
    {"VorHash", "Text", "SHA-256 des vorigen Eintrags"},
    {"Hash", "Text", "SHA-256 über diesen Eintrag, seine Zeilen und VorHash"},
};
// One line per changed row; Nr links it to its entry in protokoll.csv.
const std::vector<Spalte> kProtokollZeilenSpalten = {
    {"Nr", "Ganzzahl", "Nummer des Eintrags"},
    {"Tabelle", "Text", "geänderte Tabelle (journal, kntplan, konten)"},
    {"Schluessel", "Text", "Schlüssel der Zeile"},
    {"Alt", "Text", "geänderte Felder mit altem Wert"},
    {"Neu", "Text", "geänderte Felder mit neuem Wert"},
    {"Hash", "Text", "SHA-256 des neuen Zeileninhalts; leer, wenn die Zeile entfernt wurde"},
};

std::string feldCsv(std::string_view s) {
  // A field holding ';', '"', CR or LF is quoted with inner quotes doubled, so a"b;c becomes
  // "a""b;c". Other fields stay as they are.
  if (s.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(s);
  std::string q = "\"";
  for (char c : s) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// An absent amount becomes an empty field, which the description defines as "kein Wert".
std::string betragCsv(const BetragFeld& b) { return b ? formatiere(*b, BetragFormat::Einfach) : ""; }
template <typename T>
std::string zahlCsv(const std::optional<T>& z) {
  return z ? std::to_string(*z) : "";
}
std::string zahlCsv(const SatzFeld& z) { return formatiere(z); }  // "20", "4,9"

// One CSV file: written, synced, counted and hashed.
class CsvDatei {
 public:
  // The BOM and the header row go through schreibe, so both are in the hash, but zeile is not used
  // for them, so the row count leaves the header out. Throws when the file cannot be created.
  CsvDatei(const fs::path& ordner, std::string name, const std::vector<Spalte>& spalten)
      : name_(std::move(name)), spalten_(spalten), aus_(ordner / name_, std::ios::binary), md_(EVP_MD_CTX_new()) {
    if (!aus_) throw Fehler("Die Datei \"" + (ordner / name_).string() + "\" kann nicht angelegt werden.");
    EVP_DigestInit_ex(md_, EVP_sha256(), nullptr);
    schreibe("\xEF\xBB\xBF");
    std::vector<std::string> kopf;
    for (const Spalte& s : spalten_) kopf.push_back(s.name);
    zeileRoh(kopf);
    pfad_ = ordner / name_;
  }
  ~CsvDatei() { EVP_MD_CTX_free(md_); }
  CsvDatei(const CsvDatei&) = delete;
  CsvDatei& operator=(const CsvDatei&) = delete;

  void zeile(const std::vector<std::string>& felder) {
    zeileRoh(felder);
    ++zeilen_;
  }
  // Flushes and checks the stream before closing, so a failed write throws instead of returning a
  // count and hash. Finalizes the digest, so it is called once per file.
  PruefexportDatei schliesse() {
    aus_.flush();
    if (!aus_) throw Fehler("Die Datei \"" + pfad_.string() + "\" kann nicht geschrieben werden.");
    aus_.close();
    unsigned char d[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(md_, d, &n);
    static const char z[] = "0123456789abcdef";
    std::string h;
    // Each digest byte becomes two lowercase hex digits, high nibble first.
    for (unsigned i = 0; i < n; ++i) (h += z[d[i] >> 4]) += z[d[i] & 15];
    return {name_, zeilen_, h};
  }
  const std::vector<Spalte>& spalten() const { return spalten_; }

 private:
  void schreibe(std::string_view s) {
    aus_.write(s.data(), static_cast<std::streamsize>(s.size()));
    EVP_DigestUpdate(md_, s.data(), s.size());
  }
  void zeileRoh(const std::vector<std::string>& felder) {
    std::string s;
    for (size_t i = 0; i < felder.size(); ++i) s += (i ? ";" : "") + feldCsv(felder[i]);
    schreibe(s + "\r\n");
  }
  std::string name_;
  std::vector<Spalte> spalten_;
  std::ofstream aus_;
  fs::path pfad_;
  EVP_MD_CTX* md_;
  int64_t zeilen_ = 0;
};

// Position is the place the journal walk reports for the row. Absent numbers and amounts become
// empty fields.
std::vector<std::string> journalFelder(int64_t position, const JournalZeile& z) {
  return {std::to_string(position), zahlCsv(z.Bnr), formatiere(z.Datum), z.SollKnt, z.HabenKnt,
          betragCsv(z.SollBetrag), betragCsv(z.HabenBetrag), z.UstKnt, zahlCsv(z.UstP), betragCsv(z.UstSoll),
          betragCsv(z.UstHaben), z.Buchtext, zahlCsv(z.Anr), z.Beleg, z.Ok};
}

}  // namespace

// The closing accounts come from three settings and empty settings are skipped. When all three are
// empty, no journal row qualifies and ustabschluesse.csv holds only its header.
PruefexportAngaben pruefexportAngaben(const IniDatei& ini) {
  PruefexportAngaben a;
  a.mandant = mandantName(ini);
  for (std::string k : {zahllast(ini), ueberschuss(ini), fiamVerrechnung(ini)})
    if (!k.empty()) a.abschlusskonten.push_back(k);
  return a;
}

std::vector<PruefexportDatei> pruefexport(Buecher& b, const fs::path& zielGegeben, const PruefexportAngaben& a) {
  // Works on an absolute, normalized path, so the parent folder and the hidden sibling name come
  // from it.
  const fs::path ziel = fs::absolute(zielGegeben).lexically_normal();
  const fs::path eltern = ziel.parent_path();
  std::error_code ec;
  if (!fs::is_directory(eltern, ec))
    throw Fehler("Der Ordner \"" + eltern.string() + "\" für den Export fehlt.");
  // symlink_status does not follow links, so a symbolic link, even to a folder, is refused. A
  // missing target is allowed and is created by the rename below.
  if (fs::exists(fs::symlink_status(ziel, ec)) && (!fs::is_directory(fs::symlink_status(ziel, ec))))
    throw Fehler("\"" + ziel.string() + "\" ist kein Ordner; der Export ersetzt nur einen Ordner.");
  // What an interrupted export left beside the target goes first.
  const std::string vorsilbe = "." + ziel.filename().string() + ".neu";
  // Leftovers begin with ".<name>.neu". Errors while listing or removing them are ignored through
  // ec.
  for (const auto& e : fs::directory_iterator(eltern, ec))
    if (e.path().filename().string().starts_with(vorsilbe)) fs::remove_all(e.path(), ec);
  std::random_device zufall;
  // A random suffix below 1000000 names the new folder.
  const fs::path neu = eltern / (vorsilbe + std::to_string(zufall() % 1000000));
  std::vector<PruefexportDatei> dateien;
  std::vector<std::vector<Spalte>> spaltenJeDatei;
  try {
    fs::create_directory(neu);
    // One read transaction: every file shows the books at one moment.
    Verbindung& v = b.verbindung();
    // Ende commits when the try block is left, on success or on an exception; a failing commit is
    // ignored, as the transaction only read.
    v.fuehreAus("BEGIN");
    struct Ende {
      Verbindung& v;
      ~Ende() {
        try {
          v.fuehreAus("COMMIT");
        } catch (...) {
        }
      }
    } ende{v};
    // Keeps dateien and spaltenJeDatei parallel by index, which the description loop relies on.
    auto fertig = [&](CsvDatei& d) {
      dateien.push_back(d.schliesse());
      spaltenJeDatei.push_back(d.spalten());
    };
    {
      CsvDatei j(neu, "journal.csv", kJournalSpalten);
      CsvDatei u(neu, "ustabschluesse.csv", kJournalSpalten);
      // Walks journal positions 1 to anzahl, and each row goes to journal.csv.
      b.journal().durchlaufe(1, b.journal().anzahl(), [&](int64_t pos, const JournalZeile& z) {
        const auto felder = journalFelder(pos, z);
        j.zeile(felder);
        // Only booked rows ("=" gebucht, "#" gesichert) with a closing account on either side also
        // go into ustabschluesse.csv, with the same fields and position.
        const bool gebucht = z.Ok == "=" || z.Ok == "#";
        const auto istAbschluss = [&](const std::string& k) {
          return !k.empty() && std::find(a.abschlusskonten.begin(), a.abschlusskonten.end(), k) != a.abschlusskonten.end();
        };
        if (gebucht && (istAbschluss(z.SollKnt) || istAbschluss(z.HabenKnt))) u.zeile(felder);
        return true;
      });
      fertig(j);
      CsvDatei p(neu, "kontenplan.csv", kKontenplanSpalten);
      b.kontenplan().durchlaufe([&](const Konto& k) {
        p.zeile({k.Knr, k.Typ, k.Name, k.UstKnt, zahlCsv(k.UstP), betragCsv(k.Saldo), betragCsv(k.Budget), k.Gruppe,
                 zahlCsv(k.LastAnr)});
        return true;
      });
      fertig(p);
      CsvDatei k(neu, "kontenblaetter.csv", kKontenSpalten);
      b.konten().durchlaufe([&](const KontenZeile& z) {
        k.zeile({z.Knr, std::to_string(z.Bnr), formatiere(z.Datum), z.GKnt, z.Buchtext, zahlCsv(z.Anr), z.Beleg,
                 betragCsv(z.SollBetrag), betragCsv(z.HabenBetrag), betragCsv(z.Saldo)});
        return true;
      });
      fertig(k);
      // Closed after kontenblaetter.csv, so the VAT closings are listed fourth in the result and
      // the description.
      fertig(u);
    }
    {
      CsvDatei p(neu, "protokoll.csv", kProtokollSpalten);
      CsvDatei z(neu, "protokollzeilen.csv", kProtokollZeilenSpalten);
      // Every log entry gives one line in protokoll.csv and one line per changed row in
      // protokollzeilen.csv.
      b.protokoll().durchlaufe([&](const ProtokollEintrag& e) {
        p.zeile({std::to_string(e.nr), e.zeitUtc, e.zeitLokal, e.vorgang, e.tabelle, e.schluessel, e.programm,
                 e.benutzer, e.angaben, e.vorHash, e.hash});
        for (const ProtokollZeile& r : e.zeilen) z.zeile({std::to_string(e.nr), r.tabelle, r.schluessel, r.alt, r.neu, r.hash});
        return true;
      });
      fertig(p);
      fertig(z);
    }
    const Druckzeit jetzt = druckzeitJetzt();
    // The description also uses a BOM and CR LF. Its text is not in dateien, so it carries no hash
    // of its own.
    std::string t = "\xEF\xBB\xBF" "Export für die Außenprüfung (Datenträgerüberlassung)\r\n";
    t += "Mandant: " + a.mandant + "\r\n";
    t += "Bücher: " + fs::absolute(b.verzeichnis()).lexically_normal().string() + "\r\n";
    t += "Erstellt: " + datumUmZeit(jetzt) + "\r\n\r\n";
    t += "Format aller Dateien: CSV, Zeichensatz UTF-8 mit Byte-Order-Mark, Trennzeichen Semikolon, erste Zeile "
         "Spaltennamen, Zeilenende CR LF, Felder mit Semikolon, Anführungszeichen oder Zeilenumbruch in "
         "Anführungszeichen (darin verdoppelt). Betrag: Dezimalkomma ohne Tausenderpunkte, Minus vorangestellt. "
         "Datum: TT.MM.JJJJ. Leeres Feld: kein Wert.\r\n";
    for (size_t i = 0; i < dateien.size(); ++i) {
      t += "\r\nDatei: " + dateien[i].name + "\r\n";
      t += "Zeilen: " + std::to_string(dateien[i].zeilen) + " (ohne Kopfzeile)\r\n";
      t += "SHA-256: " + dateien[i].sha256 + "\r\n";
      t += "Spalten:\r\n";
      int n = 0;
      for (const Spalte& s : spaltenJeDatei[i])
        t += "  " + std::to_string(++n) + ". " + s.name + " (" + s.typ + "): " + s.bedeutung + "\r\n";
    }
    {
      std::ofstream aus(neu / "beschreibung.txt", std::ios::binary);
      aus << t;
      aus.flush();
      if (!aus) throw Fehler("Die Beschreibung des Exports kann nicht geschrieben werden.");
    }
    // Every file and the folder are synced before the swap, so the folder that takes the target's
    // name is complete on disk.
    for (const auto& e : fs::directory_iterator(neu)) synchronisiereDatei(e.path());
    synchronisiereVerzeichnis(neu);
    // The finished folder takes the place of the old one in one step.
    if (fs::exists(fs::symlink_status(ziel, ec))) {
      // Linux's renameat2 with RENAME_EXCHANGE swaps both names in one step, so the target path
      // never goes missing. Afterwards neu names the previous export.
      if (::renameat2(AT_FDCWD, neu.c_str(), AT_FDCWD, ziel.c_str(), RENAME_EXCHANGE) != 0)
        throw Fehler("Der Export kann den Ordner \"" + ziel.string() + "\" nicht ersetzen.");
      fs::remove_all(neu, ec);  // now the old export
    } else {
      // With no previous target, a plain rename moves the new folder in.
      fs::rename(neu, ziel);
    }
    // Syncs the parent, so the rename itself persists.
    synchronisiereVerzeichnis(eltern);
  } catch (const fs::filesystem_error& e) {
    // Filesystem errors become a Fehler naming their cause, after the unfinished folder is
    // removed; if the exchange failed, neu still holds the new files.
    fs::remove_all(neu, ec);
    throw Fehler("Der Export nach \"" + ziel.string() + "\" ist misslungen (" + systemursache(e.code()) + ").");
  } catch (...) {
    // Any other error, including a Fehler thrown above, is rethrown after removing the unfinished
    // folder.
    fs::remove_all(neu, ec);
    throw;
  }
  // In the order closed: journal, kontenplan, kontenblaetter, ustabschluesse, protokoll,
  // protokollzeilen.
  return dateien;
}

}  // namespace lx
