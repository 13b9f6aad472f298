/*
 * Carries out the booking window's tool commands on an already open Buchen. werkzeugverb
 * dispatches by verb to vorlage, euro or kontosuche and handles tausch itself; each calls the
 * window's handler and prints the window's message or the outcome. The caller owns Werkzeugstand
 * and passes it to every call of a run, so a kontosuche without a term continues the previous
 * search from the row where it stopped. Results are 0 when done, 1 when the window refuses or
 * nothing is found, and otherwise whatever falscherAufruf returns.
 */
#include "werkzeugbefehle.h"

#include <ostream>

#include "app/rueckfrage.h"
#include "befehle.h"
#include "booking/vorlagen.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/kontenplan.h"
#include "views/journalansicht.h"

namespace lxcli {
namespace {

// The template buttons: the text given, else the booking text of the current line.
int vorlage(lx::Buchen& b, const std::vector<std::string>& a, Umgebung& u) {
  // Accepts "speichern" or "loeschen" with at most one TEXT.
  if (a.empty() || a.size() > 2 || (a[0] != "speichern" && a[0] != "loeschen"))
    return falscherAufruf(u, "vorlage speichern|loeschen [TEXT]");
  const std::string text = a.size() == 2 ? a[1] : b.zeile().Buchtext;
  // Read through a reference after the click, so the message shows the existing template as stored
  // in the list at the index findeVorlage returns.
  const std::vector<std::string>& v = b.werte().vorlagen;
  switch (a[0] == "speichern" ? b.B_StoVorlageClick(text) : b.B_delVorlageClick(text)) {
    case lx::Buchen::Vorlage::GibtEsSchon:
      u.aus << "Die Vorlage \"" << v[static_cast<size_t>(lx::findeVorlage(v, text))] << "\" gibt es schon.\n";
      return 1;
    case lx::Buchen::Vorlage::GibtEsNicht:
      u.aus << "Die Vorlage \"" << text << "\" gibt es nicht.\n";
      return 1;
    default:
      return 0;
  }
}

int euro(lx::Buchen& b, const lx::IniDatei& ini, const std::vector<std::string>& a, Umgebung& u) {
  // Accepted forms: "mal", "durch", either of those followed by "--kurs K", and a bare "zurueck";
  // without --kurs the rate comes from the settings.
  const bool mitKurs = a.size() == 3 && a[1] == "--kurs";
  if ((a.size() != 1 && !mitKurs) || (a[0] != "mal" && a[0] != "durch" && a[0] != "zurueck") ||
      (mitKurs && a[0] == "zurueck"))
    return falscherAufruf(u, "euro mal|durch [--kurs K] | euro zurueck");
  b.setzeFokus(lx::Steuerelement::Keines);
  if (a[0] == "zurueck") lx::Button1Click(b);
  else lx::euroUmrechnung(b, a[0] == "mal", mitKurs ? a[2] : lx::euroKurs(ini));
  u.aus << b.werte().meldung << "\n";
  return 0;
}

// "&s" with a term, "&w" without: the chart is searched backwards; the account found goes into
// the account field named, which is then left.
int kontosuche(lx::Buchen& b, lx::Buecher& buecher, lx::Rueckfrage& r, Werkzeugstand& st,
               const std::vector<std::string>& a, Umgebung& u) {
  std::string begriff, feld;
  bool mitBegriff = false;
  for (const std::string& w : a) {
    if (w == "--SollKnt" || w == "--HabenKnt") {
      if (!feld.empty()) return falscherAufruf(u, "kontosuche [BEGRIFF] [--SollKnt|--HabenKnt]");
      // Stripping the leading "--" leaves "SollKnt" or "HabenKnt", which is compared below.
      feld = w.substr(2);
    } else if (!mitBegriff && w.rfind("--", 0) != 0) {
      begriff = w;
      mitBegriff = true;
    } else {
      return falscherAufruf(u, "kontosuche [BEGRIFF] [--SollKnt|--HabenKnt]");
    }
  }
  // A call without a term is allowed only when an earlier search in this run left a term in
  // st.suche.
  if (!mitBegriff && st.suche.begriff.empty()) return falscherAufruf(u, "kontosuche BEGRIFF [--SollKnt|--HabenKnt]");
  const std::vector<lx::Konto> konten = buecher.kontenplan().alle();
  const auto n = static_cast<int64_t>(konten.size());
  if (mitBegriff) lx::setzeSuchbegriff(st.suche, begriff);
  const lx::Kontotreffer t = lx::sucheKonto(
      st.suche, n, [&](int64_t i) { return konten[static_cast<size_t>(i)]; }, mitBegriff ? n : st.kontozeile, r);
  // Stored whether or not anything was found, so the next call without a term goes on from here.
  st.kontozeile = t.zeile;
  if (t.gefunden) u.aus << konten[static_cast<size_t>(t.zeile)].Knr << '\t' << konten[static_cast<size_t>(t.zeile)].Name << "\n";
  if (!t.gefunden) {
    // As the window hands the term to the journal: the newest line that carries it, shown with
    // the field names of the journal.
    lx::JournalAnsicht j(buecher.journal());
    j.setzeSucheText(st.suche.begriff);
    if (j.sucheNeueste()) {
      // Prints two lines, the journal field names and then the found line's values; tabs and line
      // breaks inside values become spaces so each stays one tab-separated line.
      for (const std::vector<std::string>& felder : {lx::journalFelder(), lx::alsText(*j.aktuelleZeile())}) {
        for (size_t i = 0; i < felder.size(); ++i) {
          if (i) u.aus << '\t';
          for (char c : felder[i]) u.aus << (c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
        }
        u.aus << '\n';
      }
    } else {
      u.aus << "Keine Journalzeile enthält \"" << st.suche.begriff << "\".\n";
    }
  }
  // Indexing konten needs a non-empty chart; the account at the row where the search stopped goes
  // into the named field, and SollKntExit then leaves the field.
  if (!feld.empty() && n > 0) {
    b.setzeFokus(feld == "SollKnt" ? lx::Steuerelement::SollKnt : lx::Steuerelement::HabenKnt);
    lx::uebernimmKonto(b, konten[static_cast<size_t>(t.zeile)].Knr);
    b.SollKntExit();
    u.aus << b.werte().meldung << "\n";
  }
  return t.gefunden ? 0 : 1;
}

}  // namespace

bool istWerkzeugverb(const std::string& verb) {
  return verb == "vorlage" || verb == "tausch" || verb == "euro" || verb == "kontosuche";
}

int werkzeugverb(lx::Buchen& b, lx::Buecher& buecher, const lx::IniDatei& ini, lx::Rueckfrage& r,
                 Werkzeugstand& stand, const std::string& verb, const std::vector<std::string>& a, Umgebung& u) {
  if (verb == "vorlage") return vorlage(b, a, u);
  if (verb == "euro") return euro(b, ini, a, u);
  if (verb == "kontosuche") return kontosuche(b, buecher, r, stand, a, u);
  // Any verb other than the three above is handled as tausch, so callers pass only verbs that
  // istWerkzeugverb accepts; tausch takes no arguments.
  if (!a.empty()) return falscherAufruf(u, "tausch");
  b.setzeFokus(lx::Steuerelement::Keines);
  lx::KontoWechselClick(b);
  u.aus << b.werte().meldung << "\n";
  return 0;
}

}  // namespace lxcli
