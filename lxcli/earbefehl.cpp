// "ear": the income-expense statement into the working directory, every message on standard
// output. The statement's year is that of the journal's first line, as in the desktop program.
#include <ostream>

#include "app/rueckfrage.h"
#include "befehle.h"
#include "data/buecher.h"
#include "data/passwort.h"
#include "reports/earechnung.h"
#include "reports/zeilenziel.h"

namespace lxcli {
namespace {

class Meldungen : public lx::SkriptRueckfrage {
 public:
  explicit Meldungen(std::ostream& aus) : aus_(aus) {}
  void meldung(std::string_view text) override {
    aus_ << text << "\n";
    SkriptRueckfrage::meldung(text);
  }

 private:
  std::ostream& aus_;
};

}  // namespace

int ear(const std::vector<std::string>& a, Umgebung& u) {
  if (!a.empty()) return falscherAufruf(u, "ear");
  lx::IniDatei ini(u.verzeichnis);
  lx::Buecher b(u.verzeichnis, lx::tabellenpasswort(ini));
  Meldungen r(u.aus);
  lx::Textdateien ziel(u.verzeichnis);
  const lx::EaRechnung e = lx::eaRechnung(b, ini, u.verzeichnis, ziel, r);
  return e.mitKennungen ? 0 : 1;
}

}  // namespace lxcli
