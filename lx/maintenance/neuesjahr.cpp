#include "maintenance/neuesjahr.h"

#include "data/sicherung.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/datenbank.h"
#include "data/sperre.h"
#include "data/text.h"
#include "maintenance/neubau.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

// Files that belong to the books besides the tables; each is copied when the working directory
// has it. The multi-year tables of every form are looked for by name.
constexpr const char* kBeiwerk[] = {
    "Talpo.Ini",    "vorlagen.txt", "LxInfo.doc",   "knt1plan.DBF", "journal9.DB",
    "knt9plan.DB",  "journal9.DBF", "knt9plan.DBF",
};

// The documents folder of the new year starts empty: the documents belong to the bookings of
// the year they were booked in.
constexpr const char* kBelegordner = "belege";

fs::path vorhandeneDatei(const fs::path& dir, std::string_view name) {
  const fs::path p = findeDatei(dir, name);
  std::error_code ec;
  return fs::is_regular_file(p, ec) ? p : fs::path();
}

fs::path pflichtdatei(const fs::path& dir, std::string_view name) {
  const fs::path p = vorhandeneDatei(dir, name);
  if (p.empty())
    throw Fehler("Die Tabelle \"" + std::string(name) + "\" fehlt im Verzeichnis \"" + dir.string() +
                 "\"; das neue Jahr wurde nicht eingerichtet.");
  return p;
}

fs::path vollerPfad(const fs::path& p) {
  std::error_code ec;
  fs::path voll = fs::weakly_canonical(fs::absolute(p), ec);
  if (ec) voll = fs::absolute(p).lexically_normal();
  if (voll.has_parent_path() && voll.filename().empty()) voll = voll.parent_path();
  return voll;
}

// A change of journal1.DB alone, committed in that file only: a deferred transaction takes no
// write lock on the other tables, so no commit over several files (with its super-journal
// beside journal.DB) is needed, and a crash can leave nothing beside the other tables.
template <typename F>
void nurJournal1(Buecher& b, F&& f) {
  b.verbindung().fuehreAus("BEGIN");
  try {
    f();
    b.verbindung().fuehreAus("COMMIT");
  } catch (...) {
    try {
      b.verbindung().fuehreAus("ROLLBACK");
    } catch (const Fehler&) {
    }
    b.journal1().ladeReihenfolge();
    throw;
  }
}

JournalZeile eroeffnung(const Konto& k, const DatumFeld& datum) {
  JournalZeile z;
  const Betrag saldo = wert(k.Saldo);
  const Betrag betrag = saldo < Betrag{} ? -saldo : saldo;
  z.SollBetrag = z.HabenBetrag = betrag;
  z.Ok = kOkEroeffnung;
  z.Datum = datum;
  z.Buchtext = kEroeffnungstext;
  z.SollKnt = saldo > Betrag{} ? k.Knr : kEroeffnungskonto;
  z.HabenKnt = saldo > Betrag{} ? kEroeffnungskonto : k.Knr;
  return z;
}

}  // namespace

std::string ueberschreibFrage(const fs::path& verzeichnis) {
  return "ACHTUNG: Verzeichnis \"" + verzeichnis.string() +
         "\" ist schon vorhanden. SOLL KOPIERT WERDEN ? (Daten werden überschrieben !)";
}

fs::path neuesJahresverzeichnis(const fs::path& arbeitsverzeichnis, int jahr) {
  return vollerPfad(arbeitsverzeichnis).parent_path() / ("LX" + std::to_string(jahr));
}

std::optional<Datum> leseEroeffnungsdatum(std::string_view text, Datum heute) {
  if (auto d = parseDatum(text)) return d;
  const std::string t = trimme(text);
  const size_t punkt = t.find('.');
  if (punkt == std::string::npos) return std::nullopt;
  std::string monat = t.substr(punkt + 1);
  if (!monat.empty() && monat.back() == '.') monat.pop_back();
  const auto tg = parseGanzzahl(t.substr(0, punkt));
  const auto mo = parseGanzzahl(monat);
  if (!tg || !mo || t.substr(0, punkt).find_first_of("+- ") != std::string::npos ||
      monat.find_first_of("+- ") != std::string::npos)
    return std::nullopt;
  return Datum::aus(heute.jahr(), static_cast<int>(*mo), static_cast<int>(*tg));
}

std::optional<int> buecherjahr(const Journal& j) {
  if (j.anzahl() > 0)
    if (const DatumFeld d = j.lese(1).Datum) return d->jahr();
  return std::nullopt;
}

Datum eroeffnungsdatumVorgabe(const Journal& j, Datum heute) {
  const std::optional<int> jahr = buecherjahr(j);
  return *Datum::aus(jahr ? std::min(*jahr + 1, kGroesstesJahr) : heute.jahr(), 1, 1);
}

int bereiteEroeffnungVor(Buecher& b, const DatumFeld& datum) {
  std::vector<JournalZeile> zeilen;
  b.kontenplan().durchlaufe([&](const Konto& k) {
    // Upper-case B, K, U only: a lower-case type is a protected account and keeps no balance.
    const bool bestand = !k.Typ.empty() && (k.Typ[0] == 'B' || k.Typ[0] == 'K' || k.Typ[0] == 'U');
    if (bestand && !wert(k.Saldo).istNull()) zeilen.push_back(eroeffnung(k, datum));
    return true;
  });
  nurJournal1(b, [&] {
    b.journal1().leeren();
    for (const JournalZeile& z : zeilen) b.journal1().haengeAn(z);
  });
  return static_cast<int>(zeilen.size());
}

std::string eingerichtetMeldung(const fs::path& verzeichnis) {
  return "Neues Jahr eingerichtet. \n\rDiese Buchhaltung wird automatisch beendet!\n\rNotiere folgenden Pfad "
         "(für Datensicherung und Arbeitsverzeichnis) und starte Talpo vom Verzeichnis:\"\n\r" +
         verzeichnis.string() + "/\n\rVerwende dann im Fenster BUCHEN die \"blaue Pfeil DN\"-Taste um eventuell "
         "vorbereitete Eröffnungsbuchungen einzutragen.";
}

std::optional<fs::path> richteNeuesJahrEin(Buecher& b, std::string_view passwort, Rueckfrage& r, bool einfuegung,
                                           Datum heute) {
  if (einfuegung) {
    r.meldung(kNurOhneEinfuegung);
    return std::nullopt;
  }

  // Opening date: the text is kept as typed and read as a date when the bookings are made. It
  // is offered as 1 January of the year after the books' year, also when the new year is set
  // up before the turn of the year.
  const std::string vorgabe = formatiere(eroeffnungsdatumVorgabe(b.journal(), heute));
  const std::string datumText =
      r.eingabe(Eingabe::Datum, "Neues Jahr einrichten", "Datum für Eröffnungsbuchungen", vorgabe).value_or(vorgabe);

  const auto jahrText = r.eingabe(Eingabe::Jahr, "Buchhaltung für neues Jahr einrichten", "Jahr (1957 bis 9999) : ",
                                  std::to_string(heute.jahr()));
  if (!jahrText || trimme(*jahrText).empty()) {
    r.meldung("ABBRUCH");
    return std::nullopt;
  }
  const auto jahr = parseGanzzahl(*jahrText);
  if (!jahr) {
    r.meldung("\"" + *jahrText + "\" ist kein gültiger ganzzahliger Wert.");
    return std::nullopt;
  }
  if (*jahr < kKleinstesJahr || *jahr > kGroesstesJahr) {
    r.meldung("FEHLER: JAHR falsch!");
    return std::nullopt;
  }

  const fs::path w = vollerPfad(b.verzeichnis());
  const fs::path n = neuesJahresverzeichnis(w, static_cast<int>(*jahr));
  if (!b.kontenplan().finde(kEroeffnungskonto)) {
    r.meldung("Bitte zuerst Eröffnunskonto EBK mit Typ X einrichten !");
    return std::nullopt;
  }
  if (vollerPfad(n) == w) {
    r.meldung("Selbes Verzeichnis nicht erlaubt!");
    return std::nullopt;
  }
  std::error_code ec;
  const bool vorhanden = fs::exists(fs::symlink_status(n, ec));
  if (vorhanden && !r.frage(Frage::UeberschreibenBestaetigen, ueberschreibFrage(n.string() + "/"))) return std::nullopt;
  // Books that another program works on are not replaced under it.
  std::optional<BuecherSperre> sperre;
  if (vorhanden && fs::is_directory(n, ec)) sperre.emplace(n);
  // Books with an unfinished operation are finished by opening them, not replaced with it.
  if (const auto vorgang = vorhanden ? unvollendeterVorgang(n) : std::nullopt) {
    r.meldung(unvollendetMeldung(n, *vorgang));
    return std::nullopt;
  }

  try {
    sichereVor(b, "dem neuen Jahr");
  } catch (const Fehler& e) {
    r.meldung(e.what());
    return std::nullopt;
  }
  // journal1.DB: emptied, then the opening bookings when the balances are carried over.
  nurJournal1(b, [&] { b.journal1().leeren(); });
  if (r.frage(Frage::Saldouebertrag, "Saldoübertrag von B-K-U-Konten ?")) {
    try {
      bereiteEroeffnungVor(b, leseEroeffnungsdatum(datumText, heute));
    } catch (const Fehler&) {
      r.meldung("Fehler bei Datei \"JOURNAL1.DB\"");
    }
  }

  Neubau bau(n, w);
  const fs::path journal1 = pflichtdatei(w, kJournal1Datei);
  bau.kopiere(journal1, kJournalDatei);
  bau.kopiere(journal1, kJournal1Datei);
  bau.kopiere(pflichtdatei(w, kKontenplanDatei), kKontenplanDatei);
  bau.kopiere(pflichtdatei(w, kKontenDatei), kKontenDatei);
  for (const char* name : kBeiwerk)
    if (const fs::path p = vorhandeneDatei(w, name); !p.empty()) bau.kopiere(p, p.filename().string());
  fs::create_directory(bau.pfad() / kBelegordner, bau.pfad(), ec);
  {
    // The ledger of the new year starts empty; the old lines leave no trace in the file.
    Verbindung v(bau.pfad() / kKontenDatei, passwort, false);
    v.fuehreAus("DELETE FROM konten");
    v.fuehreAus("VACUUM");
  }
  sichereAufDatentraeger(bau.pfad() / kKontenDatei);
  hinterlasseProtokollVermerk(bau.pfad(), "Neues Jahr aus " + w.string());
  bau.fertigstellen(vorhanden);

  r.meldung(eingerichtetMeldung(n));
  return n;
}

}  // namespace lx
