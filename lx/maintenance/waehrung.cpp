#include "maintenance/waehrung.h"

#include <sqlite3.h>

#include <system_error>

#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/datenbank.h"
#include "data/journal.h"
#include "data/sperre.h"
#include "data/text.h"
#include "maintenance/neubau.h"
#include "maintenance/neuesjahr.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

constexpr const char* kKopierfehler = "FEHLER: Kopieren der Daten fehlgeschlagen.";

// Copied when the working directory has them; books made by this program need not.
constexpr const char* kBeiwerk[] = {"Talpo.Ini", "vorlagen.txt", "LxInfo.doc"};

// The amount fields of each table, as the schemas attach them.
constexpr const char* kUmrechnungen[] = {
    "UPDATE main.journal SET SollBetrag = umrechnen(SollBetrag), HabenBetrag = umrechnen(HabenBetrag), "
    "UstSoll = umrechnen(UstSoll), UstHaben = umrechnen(UstHaben), SollSaldo2 = umrechnen(SollSaldo2), "
    "HabenSaldo2 = umrechnen(HabenSaldo2), UstSaldo2 = umrechnen(UstSaldo2)",
    "UPDATE journal1.journal SET SollBetrag = umrechnen(SollBetrag), HabenBetrag = umrechnen(HabenBetrag), "
    "UstSoll = umrechnen(UstSoll), UstHaben = umrechnen(UstHaben), SollSaldo2 = umrechnen(SollSaldo2), "
    "HabenSaldo2 = umrechnen(HabenSaldo2), UstSaldo2 = umrechnen(UstSaldo2)",
    "UPDATE kntplan.kntplan SET Saldo = umrechnen(Saldo), Budget = umrechnen(Budget)",
    "UPDATE konten.konten SET SollBetrag = umrechnen(SollBetrag), HabenBetrag = umrechnen(HabenBetrag), "
    "Saldo = umrechnen(Saldo)",
};

struct Faktor {
  bool mal;
  Betrag kurs;
  bool ueberlauf = false;
};

// umrechnen(cents): the converted amount in whole cents, cut toward zero as a table keeps it.
void umrechnen(sqlite3_context* ctx, int, sqlite3_value** werte) {
  if (sqlite3_value_type(werte[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  auto* f = static_cast<Faktor*>(sqlite3_user_data(ctx));
  const Betrag alt = Betrag::ausCent(sqlite3_value_int64(werte[0]));
  const auto neu = f->mal ? multipliziereGeprueft(alt, f->kurs) : dividiereGeprueft(alt, f->kurs);
  if (!neu) {
    f->ueberlauf = true;
    sqlite3_result_error(ctx, "Betrag zu groß", -1);
    return;
  }
  sqlite3_result_int64(ctx, schneideAufCent(*neu).cent());
}

}  // namespace

void pruefeEinheit(std::string_view einheit) {
  bool gut = !einheit.empty() && einheit.front() != '.' && einheit.front() != ' ' && einheit.back() != ' ';
  for (const unsigned char c : einheit)
    if (c < 0x20 || c == 0x7f || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
      gut = false;
  if (!gut)
    throw Fehler("\"" + std::string(einheit) +
                 "\" ist kein möglicher Name der neuen Währung (mindestens ein Zeichen, keine Sonderzeichen).");
}

bool nurGeschuetzteBuchungen(const Journal& j) {
  bool nur = true;
  j.durchlaufe(1, j.anzahl(), [&](int64_t, const JournalZeile& z) {
    nur = z.Ok.empty() || z.Ok == kOkGesichert || z.Ok == kOkVorbereitet;
    return nur;
  });
  return nur;
}

std::string neuesVerzeichnisText(const fs::path& arbeitsverzeichnis, std::string_view einheit) {
  std::string w = arbeitsverzeichnis.string();
  if (w.empty() || w.back() != '/') w += '/';
  return w + std::string(einheit) + "/";
}

Betrag leseKurs(std::string_view kurs) {
  const auto k = parseBetrag(kurs);
  if (!k) throw Fehler("\"" + std::string(kurs) + "\" ist kein gültiger Kurs.");
  if (*k <= Betrag{}) throw Fehler("Der Kurs muss größer als 0 sein.");
  return *k;
}

void rechneBuecherUm(const fs::path& dir, std::string_view passwort, bool mal, Betrag kurs) {
  Verbindung v(findeDatei(dir, kJournalDatei), passwort, false);
  v.haengeAn(findeDatei(dir, kKontenplanDatei), "kntplan", passwort, false);
  v.haengeAn(findeDatei(dir, kKontenDatei), "konten", passwort, false);
  v.haengeAn(findeDatei(dir, kJournal1Datei), "journal1", passwort, false);
  Faktor f{mal, kurs};
  sqlite3_create_function_v2(v.handle(), "umrechnen", 1, SQLITE_UTF8, &f, umrechnen, nullptr, nullptr, nullptr);
  try {
    v.fuehreAus("BEGIN IMMEDIATE");
    for (const char* sql : kUmrechnungen) v.fuehreAus(sql);
    v.fuehreAus("COMMIT");
  } catch (const Fehler&) {
    try {
      v.fuehreAus("ROLLBACK");
    } catch (const Fehler&) {
    }
    if (f.ueberlauf)
      throw Fehler("Ein umgerechneter Betrag ist zu groß für die Tabellen; es wurde nichts umgerechnet.");
    throw;
  }
}

void merkeUmrechnung(IniDatei& ini, const Umrechnung& u) {
  pruefeEinheit(u.einheit);
  leseKurs(u.kurs);
  setzeWaehrungstext(ini, u.einheit);
  setzeKurs(ini, u.kurs);
  setzeMultiplikation(ini, u.mal);
}

std::optional<fs::path> rechneUm(const fs::path& arbeitsverzeichnis, std::string_view passwort, const Umrechnung& u,
                                 Rueckfrage& r, const std::function<void(int)>& fortschritt) {
  pruefeEinheit(u.einheit);
  const Betrag kurs = leseKurs(u.kurs);
  const fs::path w = fs::absolute(arbeitsverzeichnis).lexically_normal();
  const fs::path n = (w / u.einheit).lexically_normal();
  std::error_code ec;
  const bool vorhanden = fs::exists(fs::symlink_status(n, ec));
  if (vorhanden && !r.frage(ueberschreibFrage(neuesVerzeichnisText(w, u.einheit)))) return std::nullopt;
  std::optional<BuecherSperre> sperre;
  if (vorhanden && fs::is_directory(n, ec)) sperre.emplace(n);

  Neubau bau(n, w);
  try {
    for (const char* tabelle : {kJournalDatei, kKontenplanDatei, kKontenDatei, kJournal1Datei}) {
      const fs::path quelle = findeDatei(w, tabelle);
      if (!fs::is_regular_file(quelle, ec))
        throw Fehler("Die Tabelle \"" + std::string(tabelle) + "\" fehlt.");
      bau.kopiere(quelle, tabelle);
    }
    for (const char* name : kBeiwerk) {
      const fs::path quelle = findeDatei(w, name);
      if (fs::is_regular_file(quelle, ec)) bau.kopiere(quelle, quelle.filename().string());
    }
  } catch (const Fehler& e) {
    throw Fehler(std::string(kKopierfehler) + " " + e.what() + " Die Buchhaltung bleibt unverändert.");
  }
  if (fortschritt) fortschritt(1);
  rechneBuecherUm(bau.pfad(), passwort, u.mal, kurs);
  bau.fertigstellen(vorhanden);
  if (fortschritt) fortschritt(2);
  return n;
}

}  // namespace lx
