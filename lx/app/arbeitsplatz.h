// The workplace of a client program: the open books of the working directory, the settings as
// the user sees them, the conversation with the user and the events of the books. A window
// gets this object and the one or two neighbour services it uses, never the main window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/rueckfrage.h"
#include "data/buecher.h"

namespace lx {

struct Sitzung;

// What happened to the books; every window that shows one of them re-reads it.
enum class Ereignis {
  JournalGeaendert,     // journal lines changed (a line saved, posted, secured, inserted ...)
  HauptbuchGeaendert,   // ledger lines changed (posting, reversal, the first-booking reset)
  KontoplanGeaendert,   // the chart was written (balances, statement numbers)
  BuecherNeuGeoeffnet,  // the books were closed and opened again (new password, restore)
};

// One observer of the events of the books. A subscription lasts as long as its Abo.
class Ereignisse {
 public:
  using Empfaenger = std::function<void(Ereignis)>;

  class Abo {
   public:
    Abo() = default;
    Abo(Abo&&) noexcept = default;
    Abo& operator=(Abo&& a) noexcept;
    Abo(const Abo&) = delete;
    Abo& operator=(const Abo&) = delete;
    ~Abo();
    void kuendige();

   private:
    friend class Ereignisse;
    struct Liste;
    Abo(std::weak_ptr<Liste> l, uint64_t n) : liste_(std::move(l)), nummer_(n) {}
    std::weak_ptr<Liste> liste_;
    uint64_t nummer_ = 0;
  };

  Ereignisse();
  ~Ereignisse();
  Ereignisse(const Ereignisse&) = delete;
  Ereignisse& operator=(const Ereignisse&) = delete;

  // The receiver is told every event until the Abo ends.
  [[nodiscard]] Abo abonniere(Empfaenger e);
  // Tells every receiver once, in the order of subscription. A receiver that subscribes or ends
  // its subscription while it is told changes only the events that follow.
  void melde(Ereignis e);

 private:
  std::shared_ptr<Abo::Liste> liste_;
};

// The settings window's values as they stand, saved or not.
struct Einstellungsentwurf {
  virtual ~Einstellungsentwurf() = default;
  virtual std::string mandant() const = 0;
  virtual bool strengesDatum() const = 0;
  virtual bool autoinsert() const = 0;
  virtual bool monatsberechnung() const = 0;
  virtual std::string euroKurs() const = 0;
  virtual std::vector<std::string> ustKonten() const = 0;
  virtual std::string programmpfad() const = 0;
};

// The settings that the windows and reports use while the user may be editing them: the
// settings window's unsaved values while it is open, else Talpo.Ini, read anew at each call.
class Einstellungsquelle {
 public:
  explicit Einstellungsquelle(std::filesystem::path verzeichnis) : verzeichnis_(std::move(verzeichnis)) {}

  // The settings window opens (its values) or closes (nullptr).
  void setzeEntwurf(const Einstellungsentwurf* e) { entwurf_ = e; }
  bool hatEntwurf() const { return entwurf_ != nullptr; }

  std::string mandant() const;  // the client name of print headings; empty when the key is missing
  bool strengesDatum() const;
  bool autoinsert() const;
  bool monatsberechnung() const;
  std::string euroKurs() const;
  std::vector<std::string> ustKonten() const;
  std::string programmpfad() const;

 private:
  std::filesystem::path verzeichnis_;
  const Einstellungsentwurf* entwurf_ = nullptr;
};

class Arbeitsplatz {
 public:
  // The books of sitzung (nullptr: none open) in its working directory; r answers every
  // question of the operations run on them.
  Arbeitsplatz(std::filesystem::path verzeichnis, Rueckfrage& r, std::unique_ptr<Sitzung> sitzung);
  ~Arbeitsplatz();
  Arbeitsplatz(const Arbeitsplatz&) = delete;
  Arbeitsplatz& operator=(const Arbeitsplatz&) = delete;

  const std::filesystem::path& verzeichnis() const { return verzeichnis_; }
  Rueckfrage& rueckfrage() { return r_; }
  Einstellungsquelle& einstellungen() { return einstellungen_; }
  const Einstellungsquelle& einstellungen() const { return einstellungen_; }
  Ereignisse& ereignisse() { return ereignisse_; }

  // The books are open (the start succeeded).
  bool offen() const;
  // The books open at this moment. Reopening replaces them: keep the Arbeitsplatz, not this
  // reference, and build what refers to the books anew on BuecherNeuGeoeffnet.
  Buecher& buecher();
  const std::string& tabellenpasswort() const;
  Sitzung* sitzung() { return sitzung_.get(); }

  // Closes the books, runs schritt on the closed files and opens them again with the
  // password that schritt returns; BuecherNeuGeoeffnet is told once. When schritt throws, the
  // books open again with the old password, nothing is told and the exception goes on.
  void oeffneNeu(const std::function<std::string(const std::string& passwort)>& schritt);
  // Re-keys every table with the new password (Buecher::aenderePasswort) and opens them again.
  void aenderePasswort(const std::string& alt, const std::string& neu);
  // Restores the named backup (stelleWiederHer) and opens the books again with the password
  // that the restored settings name.
  void stelleSicherungWiederHer(const std::string& name);

 private:
  std::filesystem::path verzeichnis_;
  Rueckfrage& r_;
  std::unique_ptr<Sitzung> sitzung_;
  Einstellungsquelle einstellungen_;
  Ereignisse ereignisse_;
};

}  // namespace lx
