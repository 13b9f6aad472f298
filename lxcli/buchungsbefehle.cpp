// The booking window's verbs: each run opens the books as the window's creation does, works on
// the current line and closes them as the window's destruction does; "skript" keeps one run
// for many commands.
#include <algorithm>
#include <fstream>
#include <map>
#include <istream>
#include <memory>
#include <ostream>

#include "app/rueckfrage.h"
#include "befehle.h"
#include "booking/buchen.h"
#include "booking/eingabe.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "data/stapel.h"
#include "data/text.h"
#include "gespraech.h"
#include "werkzeugbefehle.h"
#include "zeilenlesen.h"

namespace lxcli {
namespace {

using lx::Fehler;

// One run of the booking window over the books of the working directory.
struct Sitzung {
  lx::IniDatei ini;
  lx::Buecher& buecher;
  Gespraech rueckfrage;  // questions without an option: Nein
  lx::BuchenNachbarn nachbarn;
  lx::Buchen buchen;
  Werkzeugstand werkzeuge;

  Sitzung(const std::filesystem::path& dir, lx::Buecher& b, std::ostream& aus, bool verzoegert)
      : ini(dir),
        buecher(b),
        rueckfrage(aus),
        buchen(buecher, ini, rueckfrage, nachbarn) {
    buchen.setzeSofortSpeichern(!verzoegert);
    buchen.FormCreate();
  }
  void schliesse() { buchen.FormDestroy(); }
};

const char* const kFelder[] = {"SollKnt", "HabenKnt", "SollBetrag", "HabenBetrag",
                               "Datum",   "Anr",      "Beleg",      "Buchtext"};

void zeile(std::ostream& aus, std::string_view name, std::string_view wert) {
  aus << name << '\t';
  for (char c : wert) aus << (c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
  aus << '\n';
}

int status(Sitzung& s, std::ostream& aus) {
  const auto namen = lx::journalFelder();
  const auto werte = lx::alsText(s.buchen.zeile());
  for (size_t i = 0; i < namen.size(); ++i) zeile(aus, namen[i], werte[i]);
  const lx::BuchenWerte& w = s.buchen.werte();
  zeile(aus, "datumVorgaenger", lx::formatiere(w.datumVorgaenger));
  zeile(aus, "datumGesichert", lx::formatiere(w.datumGesichert));
  zeile(aus, "einfuegung", w.einfuegung ? "1" : "0");
  zeile(aus, "BelegNR", std::to_string(w.BelegNR));
  zeile(aus, "BelegTX", w.BelegTX);
  zeile(aus, "BelegALT", w.BelegALT);
  zeile(aus, "AnrNr", std::to_string(w.AnrNr));
  zeile(aus, "meldung", w.meldung);
  zeile(aus, "sollbudgetP", w.sollbudgetP);
  zeile(aus, "HabenBudgetP", w.HabenBudgetP);
  zeile(aus, "SollBetrag.Farbe", lx::name(w.farbeSollBetrag));
  zeile(aus, "HabenBetrag.Farbe", lx::name(w.farbeHabenBetrag));
  zeile(aus, "Datum.Farbe", lx::name(w.farbeDatum));
  zeile(aus, "Anr.Farbe", lx::name(w.farbeAnr));
  zeile(aus, "Buchtext.Farbe", lx::name(w.farbeBuchtext));
  const lx::MeldungsFarben m = lx::meldungsFarben(w.meldung);
  zeile(aus, "meldung.Farbe", lx::name(m.hintergrund));
  zeile(aus, "meldung.Schriftfarbe", lx::name(m.schrift));
  return 0;
}

// Fills the fields given, in tab order, each followed by what leaving the field runs.
// All values are read before the first field changes: a wrong value changes nothing.
int fuelleZeile(Sitzung& s, const std::vector<std::string>& a, Umgebung& u) {
  std::map<std::string, std::string> werte;
  for (size_t i = 0; i < a.size(); i += 2) {
    const std::string name = a[i].rfind("--", 0) == 0 ? a[i].substr(2) : std::string();
    if (std::find(std::begin(kFelder), std::end(kFelder), name) == std::end(kFelder) || i + 1 >= a.size())
      return falscherAufruf(u, "zeile [--SollKnt K] [--HabenKnt K] [--SollBetrag B] [--HabenBetrag B] "
                               "[--Datum TT.MM.JJJJ] [--Anr N] [--Beleg T] [--Buchtext T]");
    werte[name] = a[i + 1];
  }
  // The rules of entry are the booking window's (booking/eingabe.h).
  for (const auto& [name, wert] : werte)
    if (auto meldung = lx::eingabeFehler(lx::eingabefeld(name), wert)) throw Fehler(*meldung);
  const lx::JournalZeile vorher = s.buchen.zeile();

  lx::Buchen& b = s.buchen;
  for (const char* feld : kFelder) {
    if (!werte.count(feld)) continue;
    const lx::Steuerelement el = lx::eingabefeld(feld);
    b.setzeFokus(el);
    if (el == lx::Steuerelement::SollBetrag || el == lx::Steuerelement::HabenBetrag) b.SollBetragEnter();
    b.gibEin(el, werte[feld]);
  }
  u.aus << b.werte().meldung << "\n";
  // An account missing from the chart: the message names it and the line stays as it was.
  if (!s.buecher.kontenplan().finde(b.zeile().SollKnt) || !s.buecher.kontenplan().finde(b.zeile().HabenKnt)) {
    b.zeile() = vorher;
    return 1;
  }
  return 0;
}

// One verb on an open run; 1 when the operation refused.
int fuehreAusIn(Sitzung& s, const std::string& verb, const std::vector<std::string>& a, Umgebung& u) {
  lx::Buchen& b = s.buchen;
  const auto ohneArgumente = [&](const char* v) { return a.empty() ? 0 : falscherAufruf(u, v); };
  if (verb == "status") {
    if (int f = ohneArgumente("status")) return f;
    return status(s, u.aus);
  }
  if (verb == "zeile") return fuelleZeile(s, a, u);
  if (istWerkzeugverb(verb)) return werkzeugverb(b, s.buecher, s.ini, s.rueckfrage, s.werkzeuge, verb, a, u);
  if (verb == "loeschen") {
    if (a.size() > 1 || (a.size() == 1 && a[0] != "--ja" && a[0] != "--nein"))
      return falscherAufruf(u, "loeschen [--ja|--nein]");
    if (a.size() == 1) s.rueckfrage.antworte(lx::Frage::BuchungszeileLoeschen, a[0] == "--ja");
    // The option answers this command's question only, also when the command fails.
    struct Vergiss {
      Gespraech& g;
      ~Vergiss() { g.vergiss(lx::Frage::BuchungszeileLoeschen); }
    } vergiss{s.rueckfrage};
    b.setzeFokus(lx::Steuerelement::Keines);
    const bool erledigt = b.JournalLoeschenClick();
    return erledigt ? 0 : 1;
  }
  if (int f = ohneArgumente(verb.c_str())) return f;
  if (verb == "dn") {
    b.setzeFokus(lx::Steuerelement::JournalPlus);
    return b.JournalPlusClick() ? 0 : 1;
  }
  if (verb == "up") {
    b.setzeFokus(lx::Steuerelement::Keines);
    return b.JournalMinusClick() ? 0 : 1;
  }
  if (verb == "einfuegen") {
    b.setzeFokus(lx::Steuerelement::JournalEinfuegen);
    return b.JournalEinfuegenClick(true) ? 0 : 1;
  }
  if (verb == "datumplus") b.DatumPlusClick();
  else if (verb == "datumminus") b.DatumMinusClick();
  else if (verb == "anrplus") b.AnrPlusClick();
  else if (verb == "anrminus") b.AnrMinusClick();
  else if (verb == "belegplus") b.BelegPlusClick();
  else if (verb == "belegminus") b.BelegMinusClick();
  else return falscherAufruf(u, "VERB");
  return 0;
}

// A command line split into words: blanks separate, '…' keeps everything, "…" keeps everything
// but \" and \\, and a backslash outside quotes takes the next character as it is.
std::vector<std::string> woerter(const std::string& z) {
  std::vector<std::string> aus;
  std::string w;
  bool inWort = false;
  for (size_t i = 0; i < z.size(); ++i) {
    const char c = z[i];
    if (c == ' ' || c == '\t') {
      if (inWort) aus.push_back(std::move(w));
      w.clear();
      inWort = false;
      continue;
    }
    inWort = true;
    if (c == '\'') {
      const size_t ende = z.find('\'', i + 1);
      if (ende == std::string::npos) throw Fehler("Ein ' ist nicht geschlossen.");
      w += z.substr(i + 1, ende - i - 1);
      i = ende;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= z.size()) throw Fehler("Ein \" ist nicht geschlossen.");
        if (z[i] == '"') break;
        if (z[i] == '\\' && i + 1 < z.size() && (z[i + 1] == '"' || z[i + 1] == '\\')) ++i;
        w += z[i];
      }
    } else if (c == '\\' && i + 1 < z.size()) {
      w += z[++i];
    } else {
      w += c;
    }
  }
  if (inWort) aus.push_back(std::move(w));
  return aus;
}

bool istBuchungsverb(const std::string& v) {
  for (const char* b : {"status", "zeile", "dn", "up", "einfuegen", "loeschen", "datumplus", "datumminus",
                        "anrplus", "anrminus", "belegplus", "belegminus"})
    if (v == b) return true;
  return istWerkzeugverb(v);
}

}  // namespace

std::function<int(const std::vector<std::string>&, Umgebung&)> buchungsverb(const std::string& verb) {
  return [verb](const std::vector<std::string>& a, Umgebung& u) {
    lx::Buecher buecher(u.verzeichnis, lx::tabellenpasswort(lx::IniDatei(u.verzeichnis)));
    Sitzung s(u.verzeichnis, buecher, u.aus, false);
    int ergebnis;
    try {
      ergebnis = fuehreAusIn(s, verb, a, u);
    } catch (...) {
      s.schliesse();
      throw;
    }
    s.schliesse();
    return ergebnis;
  };
}

int skript(const std::vector<std::string>& a, Umgebung& u) {
  // --weiter goes on after a refused command; --alles-oder-nichts takes the whole script as
  // one step that a refused command undoes whole.
  const bool weiter = a.size() == 2 && a[1] == "--weiter";
  const bool allesOderNichts = a.size() == 2 && a[1] == "--alles-oder-nichts";
  if (a.empty() || a.size() > 2 || (a.size() == 2 && !weiter && !allesOderNichts))
    return falscherAufruf(u, "skript DATEI|- [--weiter|--alles-oder-nichts]");
  std::ifstream datei;
  if (a[0] != "-") {
    // A folder opens like a file here and reads as empty: the script would do nothing.
    std::error_code ec;
    if (std::filesystem::is_directory(a[0], ec))
      throw Fehler("\"" + a[0] + "\" ist ein Verzeichnis, keine Skriptdatei.");
    datei.open(a[0], std::ios::binary);
    if (!datei) throw Fehler("Die Skriptdatei \"" + a[0] + "\" kann nicht gelesen werden.");
  }
  std::istream& ein = a[0] == "-" ? u.ein : datei;

  // The books stay open across the commands that can work on them; the booking window's run
  // ends before a command of another window and starts again at the next booking command.
  std::unique_ptr<lx::Buecher> buecher;
  std::optional<lx::Stapel> stapel;  // --alles-oder-nichts: the whole script as one step
  std::unique_ptr<Sitzung> s;
  const auto offen = [&]() -> lx::Buecher& {
    if (!buecher) buecher = std::make_unique<lx::Buecher>(u.verzeichnis, lx::tabellenpasswort(lx::IniDatei(u.verzeichnis)));
    return *buecher;
  };
  const auto beendeSitzung = [&] {
    if (s) s->schliesse();
    s.reset();
  };
  const auto schliesse = [&] {
    beendeSitzung();
    u.buecher = nullptr;
    buecher.reset();
  };
  struct Zurueck {  // the caller's environment does not keep the script's books
    Umgebung& u;
    ~Zurueck() { u.buecher = nullptr; }
  } zurueck{u};
  if (allesOderNichts) {
    stapel.emplace(offen());
    u.buecher = buecher.get();
  }
  int ergebnis = 0;
  long nummer = 0;
  for (;;) {
    ++nummer;
    std::optional<std::string> zeile;
    try {
      zeile = leseZeile(ein, kSkriptzeileHoechstens, "Die Skriptzeile " + std::to_string(nummer));
    } catch (const Fehler& f) {
      // No line end to go on from: the script stops, with --weiter too.
      u.fehler << f.what() << "\n";
      ergebnis = 1;
      break;
    }
    if (!zeile) break;
    const std::string& text = *zeile;
    int status = 0;
    try {
      const std::vector<std::string> w = woerter(text);
      if (w.empty() || w[0][0] == '#') continue;
      const std::vector<std::string> rest(w.begin() + 1, w.end());
      if (istBuchungsverb(w[0])) {
        if (!s) s = std::make_unique<Sitzung>(u.verzeichnis, offen(), u.aus, true);
        status = fuehreAusIn(*s, w[0], rest, u);
      } else if (w[0] == "zeige" && s && rest.size() == 1 &&
                 (rest[0] == "journal" || rest[0] == "kontoplan" || rest[0] == "konten")) {
        s->buchen.sichereZeile();
        zeigeTabelle(s->buecher, rest[0], u.aus);
      } else if (!istVerb(w[0])) {
        // One line per refused line: the whole usage text after each would bury the messages.
        u.fehler << "Unbekanntes Verb \"" << w[0] << "\" (\"lxcli --hilfe\" nennt alle).\n";
        status = 2;
      } else if (w[0] == "skript") {
        u.fehler << "Ein Skript kann kein Skript aufrufen.\n";
        status = 2;
      } else if (w[0] == "einstellung") {
        status = fuehreAus(w, u);
      } else if (w[0] == "konto" || w[0] == "zeige" || w[0] == "suche" || (w[0] == "druck" && !allesOderNichts)) {
        // Verbs of the chart, journal and ledger windows work on the books the script holds.
        beendeSitzung();
        u.buecher = &offen();
        status = fuehreAus(w, u);
      } else if (allesOderNichts) {
        u.fehler << "\"" << w[0] << "\" ist in einem Skript mit --alles-oder-nichts nicht möglich.\n";
        status = 2;
      } else {
        // Other verbs open the books themselves: the script's books close first.
        schliesse();
        status = fuehreAus(w, u);
      }
    } catch (const Fehler& f) {
      u.fehler << f.what() << "\n";
      status = 1;
    }
    if (status != 0) {
      u.fehler << "Skriptzeile " << nummer << ": " << text << "\n";
      ergebnis = status;
      if (!weiter) break;
    }
  }
  if (stapel) {
    try {
      beendeSitzung();
    } catch (const Fehler& f) {
      u.fehler << f.what() << "\n";
      if (ergebnis == 0) ergebnis = 1;
    }
    if (ergebnis == 0) {
      stapel->bestaetige();
    } else {
      stapel->verwirf();
      u.fehler << "Das Skript wurde nicht übernommen: die Bücher sind wie vorher.\n";
    }
    stapel.reset();
  }
  schliesse();
  return ergebnis;
}

}  // namespace lxcli
