#include "reports/hauptbuchexport.h"

#include "app/rueckfrage.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/text.h"

namespace lx {
namespace {

constexpr char kTab = '\t';

// "%15.2f": two decimals, decimal comma, no thousands points, right-aligned in 15 characters.
std::string feste(Betrag b) {
  std::string s = formatiereStellen(b, 2, false);
  if (s.size() < 15) s.insert(0, 15 - s.size(), ' ');
  return s;
}

template <typename T>
std::string ganz(const std::optional<T>& z) {
  return z ? std::to_string(*z) : std::string();
}

}  // namespace

void hauptbuchExportZeilen(Buecher& b, const std::function<void(std::string_view)>& zeile) {
  const std::vector<Konto> plan = b.kontenplan().alle();
  std::string z;
  zeile("\t\t\t\tKONTOPLAN (Nr, UstP, Saldo, Typ, Text)");
  for (const Konto& k : plan) {
    z = k.Knr + kTab + formatiere(k.UstP) + kTab + feste(wert(k.Saldo)) + kTab + k.Typ + kTab + k.Name;
    zeile(z);
  }
  zeile("");
  zeile("\t\t\t###########\tK O N T E N : ###############");
  zeile("\t\t\t\tKONTO, Ust, Saldo, Typ, Name");
  zeile("\t\t\t\tKnr,GegenKnr,Betrag,Datum,Text,Anr,Beleg,#");
  for (const Konto& k : plan) {
    // An empty balance shows empty here, while the fixed form above reads it as 0.
    z = k.Knr + kTab + formatiere(k.UstP) + kTab + formatiere(k.Saldo, BetragFormat::Tausender) + kTab + k.Typ + kTab + k.Name;
    zeile(z);
    b.konten().durchlaufeKonto(k.Knr, Reihenfolge::Absteigend, [&](const KontenZeile& l) {
      z = k.Knr;
      z += kTab;
      z += l.GKnt;
      z += kTab;
      z += feste(wert(l.SollBetrag) - wert(l.HabenBetrag));
      z += kTab;
      z += formatiere(l.Datum);
      z += kTab;
      z += l.Buchtext;
      z += kTab;
      z += ganz(l.Anr);
      z += kTab;
      z += l.Beleg;
      z += kTab;
      z += std::to_string(l.Bnr);
      zeile(z);
      return true;
    });
    zeile(" -----------------");
  }
}

void hauptbuchExport(Buecher& b, const std::filesystem::path& verzeichnis, Rueckfrage& r) {
  // Line by line into the new file, which takes the old one's place only when complete.
  AtomareDatei datei(findeDatei(verzeichnis, kHauptbuchExportDatei));
  hauptbuchExportZeilen(b, [&](std::string_view z) {
    datei.schreibe(nachCp1252(z));
    datei.schreibe("\r\n");
  });
  datei.uebernimm();
  r.meldung(kHauptbuchExportMeldung);
}

}  // namespace lx
