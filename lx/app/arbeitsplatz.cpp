/*
 * Implements the event observer, the settings source and the workplace's reopening of the books.
 * Ereignisse owns a shared list of receivers keyed by rising numbers, and each Abo holds only a
 * weak pointer to that list and its own number. An Abo can therefore end after its Ereignisse is
 * gone without touching freed memory. Einstellungsquelle takes every value from the settings
 * window's draft while one is set, else from the settings file. Arbeitsplatz::oeffneNeu is the
 * single path for closing and reopening the session's books, and both the password change and the
 * restore run through it.
 */
#include "app/arbeitsplatz.h"

#include <algorithm>
#include <map>

#include "app/programmstart.h"
#include "data/einstellungen.h"
#include "data/dateien.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "data/sicherung.h"

namespace lx {

// --- events ------------------------------------------------------------------------------------

struct Ereignisse::Abo::Liste {
  // Numbers start at 1 and only grow, so 0 can mark an Abo without a subscription, and a number is
  // never reused after its subscription ends.
  uint64_t naechste = 1;
  std::map<uint64_t, Empfaenger> empfaenger;  // by subscription number: in subscription order
};

// The subscription this Abo held ends before it takes over a's. The source a is left with no list
// and number 0, so its destructor removes nothing.
Ereignisse::Abo& Ereignisse::Abo::operator=(Abo&& a) noexcept {
  if (this != &a) {
    kuendige();
    liste_ = std::move(a.liste_);
    nummer_ = a.nummer_;
    a.nummer_ = 0;
  }
  return *this;
}

Ereignisse::Abo::~Abo() { kuendige(); }

// Calling this again, or on a default Abo, does nothing, because the lock fails on an empty or
// expired list.
void Ereignisse::Abo::kuendige() {
  if (const auto l = liste_.lock()) l->empfaenger.erase(nummer_);
  liste_.reset();
  nummer_ = 0;
}

Ereignisse::Ereignisse() : liste_(std::make_shared<Abo::Liste>()) {}
Ereignisse::~Ereignisse() = default;

// Example: the first two receivers get numbers 1 and 2. If 1 ends and a third subscribes, it gets
// 3, and melde tells 2 and then 3.
Ereignisse::Abo Ereignisse::abonniere(Empfaenger e) {
  const uint64_t n = liste_->naechste++;
  liste_->empfaenger.emplace(n, std::move(e));
  return Abo(liste_, n);
}

void Ereignisse::melde(Ereignis e) {
  // The numbers as they stand now: a receiver that subscribes while it is told waits for the
  // next event, and one whose subscription ended in between is skipped.
  std::vector<uint64_t> nummern;
  for (const auto& [n, f] : liste_->empfaenger) nummern.push_back(n);
  const std::shared_ptr<Abo::Liste> liste = liste_;  // stays while a receiver ends this observer
  for (uint64_t n : nummern) {
    const auto it = liste->empfaenger.find(n);
    if (it == liste->empfaenger.end()) continue;
    const Empfaenger f = it->second;  // a copy: the receiver may end its own subscription
    f(e);
  }
}

// --- settings ----------------------------------------------------------------------------------

std::string Einstellungsquelle::mandant() const {
  // Without a draft, each call builds a fresh IniDatei, so a saved change shows at the next call.
  // The draft pointer is not owned.
  return entwurf_ ? entwurf_->mandant() : mandantName(IniDatei(verzeichnis_), "");
}
bool Einstellungsquelle::strengesDatum() const {
  return entwurf_ ? entwurf_->strengesDatum() : lx::strengesDatum(IniDatei(verzeichnis_));
}
bool Einstellungsquelle::autoinsert() const {
  return entwurf_ ? entwurf_->autoinsert() : lx::autoinsert(IniDatei(verzeichnis_));
}
bool Einstellungsquelle::monatsberechnung() const {
  return entwurf_ ? entwurf_->monatsberechnung() : lx::monatsberechnung(IniDatei(verzeichnis_));
}
std::string Einstellungsquelle::euroKurs() const {
  return entwurf_ ? entwurf_->euroKurs() : lx::euroKurs(IniDatei(verzeichnis_));
}
std::vector<std::string> Einstellungsquelle::ustKonten() const {
  return entwurf_ ? entwurf_->ustKonten() : lx::ustKonten(IniDatei(verzeichnis_));
}
std::string Einstellungsquelle::programmpfad() const {
  return entwurf_ ? entwurf_->programmpfad() : lx::programmpfad(IniDatei(verzeichnis_));
}

// --- the workplace -----------------------------------------------------------------------------

Arbeitsplatz::Arbeitsplatz(std::filesystem::path verzeichnis, Rueckfrage& r, std::unique_ptr<Sitzung> sitzung)
    : verzeichnis_(std::move(verzeichnis)), r_(r), sitzung_(std::move(sitzung)), einstellungen_(verzeichnis_) {}

Arbeitsplatz::~Arbeitsplatz() = default;

// Both a session and books in it are needed; while oeffneNeu runs its step the books are reset, so
// offen is false there.
bool Arbeitsplatz::offen() const { return sitzung_ && sitzung_->buecher; }

Buecher& Arbeitsplatz::buecher() {
  if (!offen()) throw Fehler("Die Bücher sind nicht geöffnet.");
  return *sitzung_->buecher;
}

const std::string& Arbeitsplatz::tabellenpasswort() const {
  static const std::string kKeines;
  // The static empty string keeps the returned reference valid when there is no session.
  return sitzung_ ? sitzung_->passwort : kKeines;
}

void Arbeitsplatz::oeffneNeu(const std::function<std::string(const std::string& passwort)>& schritt) {
  if (!sitzung_) throw Fehler("Die Bücher sind nicht geöffnet.");
  const std::string alt = sitzung_->passwort;
  // The books are closed before the step runs, so the step works on files this session no longer
  // holds open.
  sitzung_->buecher.reset();
  std::string neu;
  try {
    neu = schritt(alt);
  } catch (...) {
    // If reopening with the old password throws as well, that exception replaces the step's, and
    // the books stay closed.
    sitzung_->buecher = std::make_unique<Buecher>(verzeichnis_, alt);
    throw;
  }
  // The new password is stored before opening; if opening with it throws, the session keeps the
  // new password, the books stay closed and nothing is told.
  sitzung_->passwort = neu;
  sitzung_->buecher = std::make_unique<Buecher>(verzeichnis_, neu);
  ereignisse_.melde(Ereignis::BuecherNeuGeoeffnet);
}

void Arbeitsplatz::aenderePasswort(const std::string& alt, const std::string& neu) {
  // The password handed in is ignored; the re-keying starts from the caller's alt.
  oeffneNeu([&](const std::string&) {
    Buecher::aenderePasswort(verzeichnis_, alt, neu);
    return neu;
  });
}

// The restored files may name another table password in their settings.
void Arbeitsplatz::stelleSicherungWiederHer(const std::string& name) {
  oeffneNeu([&](const std::string& passwort) {
    // The session's current password goes to the restore, and the new password is read afterwards
    // from the settings in the directory.
    stelleWiederHer(verzeichnis_, passwort, name);
    return lx::tabellenpasswort(IniDatei(verzeichnis_));
  });
}

}  // namespace lx
