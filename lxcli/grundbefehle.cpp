// anlegen, zeige, einstellung, passwort: the books and their settings file.
#include <istream>
#include <optional>
#include <ostream>

#include "befehle.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/neuebuecher.h"
#include "data/passwort.h"
#include "data/text.h"
#include "protokoll/einstellungsprotokoll.h"
#include "zeilenlesen.h"

namespace lxcli {
namespace {

using lx::Fehler;

// One table row: fields separated by tabs; a tab or line break inside a field becomes a blank.
void zeile(std::ostream& aus, const std::vector<std::string>& felder) {
  for (size_t i = 0; i < felder.size(); ++i) {
    if (i) aus << '\t';
    for (char c : felder[i]) aus << (c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
  }
  aus << '\n';
}

const lx::Schluessel* finde(const std::string& sektion, const std::string& name) {
  for (const lx::Schluessel& s : lx::einstellung::kAlle) {
    if (!lx::gleichOhneFall(s.sektion, sektion)) continue;
    if (s.name.empty() || lx::gleichOhneFall(s.name, name)) return &s;
  }
  return nullptr;
}

std::string zeileVon(std::istream& ein) {
  std::string s = leseZeile(ein, kPasswortzeileHoechstens, "Die Passworteingabe").value_or("");
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

}  // namespace

int anlegen(const std::vector<std::string>& a, Umgebung& u) {
  const bool muster = a.size() == 1 && a[0] == "--muster";
  if (!a.empty() && !muster) return falscherAufruf(u, "anlegen [--muster]");
  lx::legeNeueBuecherAn(u.verzeichnis, muster);
  u.aus << (muster ? "Bücher mit Musterkontenplan angelegt." : "Bücher angelegt.") << "\n";
  return 0;
}

int zeige(const std::vector<std::string>& a, Umgebung& u) {
  if (a.size() == 1 && (a[0] == "knt9plan" || a[0] == "journal9")) {
    zeigeMehrjahr(u.verzeichnis, a[0], u.aus);
    return 0;
  }
  if (a.size() != 1 || (a[0] != "journal" && a[0] != "kontoplan" && a[0] != "konten"))
    return falscherAufruf(u, "zeige journal|kontoplan|konten|knt9plan|journal9");
  if (u.buecher) {
    zeigeTabelle(*u.buecher, a[0], u.aus);
    return 0;
  }
  const lx::IniDatei ini(u.verzeichnis);
  lx::Buecher b(u.verzeichnis, lx::tabellenpasswort(ini));
  zeigeTabelle(b, a[0], u.aus);
  return 0;
}

void zeigeTabelle(lx::Buecher& b, const std::string& tabelle, std::ostream& aus) {
  if (tabelle == "journal") {
    zeile(aus, lx::journalFelder());
    b.journal().durchlaufe(1, b.journal().anzahl(), [&](int64_t, const lx::JournalZeile& z) {
      zeile(aus, lx::alsText(z));
      return true;
    });
  } else if (tabelle == "kontoplan") {
    zeile(aus, lx::kontoFelder());
    b.kontenplan().durchlaufe([&](const lx::Konto& k) {
      zeile(aus, lx::alsText(k));
      return true;
    });
  } else {
    zeile(aus, lx::kontenFelder());
    b.konten().durchlaufe([&](const lx::KontenZeile& z) {
      zeile(aus, lx::alsText(z));
      return true;
    });
  }
}

int einstellung(const std::vector<std::string>& a, Umgebung& u) {
  if (a.size() != 2 && a.size() != 3) return falscherAufruf(u, "einstellung SEKTION SCHLUESSEL [WERT]");
  const lx::Schluessel* s = finde(a[0], a[1]);
  if (s && s->form == lx::Form::Passwort) {
    u.fehler << "Passwörter werden weder angezeigt noch hier gesetzt; dafür gibt es "
                "\"lxcli passwort tabelle\" und \"lxcli passwort schutz\".\n";
    return 1;
  }
  lx::IniDatei ini(u.verzeichnis);
  const size_t laenge = s && s->form == lx::Form::Text ? s->hoechstens : 0;
  if (a.size() == 2) {
    const auto wert = ini.lies(a[0], a[1]);
    std::string text = wert ? *wert : (s && !s->name.empty() ? std::string(s->vorgabe) : std::string());
    u.aus << (laenge ? lx::schneide(text, laenge) : text) << "\n";
    return 0;
  }
  // Keys of the table are checked in their form; other keys take the text as given.
  const std::string wert = s && !s->name.empty() ? lx::gepruefterWert(*s, a[2]) : a[2];
  ini.schreibeText(a[0], a[1], wert);
  // A setting that changes results goes into the change log; opening the books logs it.
  if (u.buecher) {
    lx::protokolliereEinstellungen(*u.buecher);
  } else if (std::filesystem::exists(lx::findeDatei(u.verzeichnis, lx::kJournalDatei))) {
    try {
      lx::Buecher b(u.verzeichnis, lx::tabellenpasswort(ini));
    } catch (const lx::Fehler& e) {
      u.fehler << "Die Einstellung ist gespeichert; ins Änderungsprotokoll kommt sie beim nächsten Öffnen der Bücher ("
               << e.what() << ")\n";
    }
  }
  return 0;
}

// The new password comes from standard input. Changing the release password needs the
// current one first, so that the booking protection cannot be lifted by replacing it.
int passwort(const std::vector<std::string>& a, Umgebung& u) {
  if (a.size() != 1 || (a[0] != "tabelle" && a[0] != "schutz"))
    return falscherAufruf(u, "passwort tabelle|schutz");
  lx::IniDatei ini(u.verzeichnis);
  if (a[0] == "schutz") {
    const std::string alt = zeileVon(u.ein);
    const std::string neu = zeileVon(u.ein);
    if (!lx::pruefeSchutzpasswort(ini, alt)) throw Fehler("Das bisherige Schutzpasswort stimmt nicht.");
    if (neu.empty()) throw Fehler("Das Schutzpasswort darf nicht leer sein.");
    lx::setzeSchutzpasswort(ini, neu);
    u.aus << "Schutzpasswort geändert.\n";
    return 0;
  }
  // When the stored table password cannot be read, the current one comes first: the tables
  // open with it, and the entry is written anew.
  std::string alt;
  std::optional<lx::TabellenpasswortBeschaedigt> beschaedigt;
  try {
    alt = lx::tabellenpasswort(ini);
  } catch (const lx::TabellenpasswortBeschaedigt& e) {
    beschaedigt = e;
    alt = zeileVon(u.ein);
  }
  const std::string neu = zeileVon(u.ein);
  if (beschaedigt && (alt.empty() || neu.empty())) throw *beschaedigt;
  if (neu.empty()) throw Fehler("Das Tabellenpasswort darf nicht leer sein.");
  lx::Buecher::aenderePasswort(u.verzeichnis, alt, neu);
  if (alt == neu)
    u.aus << "Tabellenpasswort gespeichert; die Tabellen behalten ihren Schlüssel.\n";
  else
    u.aus << "Tabellenpasswort geändert; alle Tabellen sind neu verschlüsselt.\n";
  return 0;
}

}  // namespace lxcli
