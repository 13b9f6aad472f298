#include "data/neuebuecher.h"

#include <system_error>
#include <vector>

#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/passwort.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

struct MusterKonto {
  const char* knr;
  const char* typ;
  const char* name;
  const char* ustKnt;
  int32_t ustP;  // hundredths of a percent (20 % is 2000); -1: empty
  const char* gruppe;
};

// Group codes: 1st character main group ("E" income, "A"/"B" expense side of the income-expense
// statement), first two the sub-group of the group sums, 3rd the company code of [Firmenkennungen].
// Names of statement accounts begin with the field number of the tax form.
constexpr MusterKonto kMusterKontenplan[] = {
    {"2700", "K", "Kassa", "", -1, "GKH0"},
    {"2800", "B", "Bank", "", -1, "GBH0"},
    {"2500", "U", "Vorsteuer 20 %", "", -1, "SVH0"},
    {"2505", "U", "Vorsteuer 4,9 %", "", -1, "SVH0"},
    {"2510", "U", "Vorsteuer 10 %", "", -1, "SVH0"},
    {"25USTÜBER", "U", "Vorsteuerüberschuss", "", -1, "SVH0"},
    {"3500", "U", "Umsatzsteuer 20 %", "", -1, "SUH0"},
    {"3505", "U", "Umsatzsteuer 4,9 %", "", -1, "SUH0"},
    {"3510", "U", "Umsatzsteuer 10 %", "", -1, "SUH0"},
    {"35USTZALA", "U", "Umsatzsteuer-Zahllast", "", -1, "SUH0"},
    {"37FIAM", "U", "Finanzamt Verrechnung", "", -1, "SFH0"},
    {"9600", "U", "Privatentnahmen und -einlagen", "", -1, "PEP0"},
    {"EBK", "X", "Eröffnungsbilanzkonto", "", -1, "XEH0"},
    {"4000", "E", "9040: Erlöse 20 %", "3500", 2000, "ERH0"},
    {"4005", "E", "9040: Erlöse 4,9 %", "3505", 490, "ERH0"},
    {"4010", "E", "9040: Erlöse 10 %", "3510", 1000, "ERH0"},
    {"4100", "E", "9040: Erlöse steuerfrei", "", 0, "ERH0"},
    {"4800", "E", "9090: Übrige Erträge", "3500", 2000, "EUH0"},
    {"5000", "A", "9100: Wareneinkauf 20 %", "2500", 2000, "AWH0"},
    {"5005", "A", "9100: Wareneinkauf 4,9 %", "2505", 490, "AWH0"},
    {"5010", "A", "9100: Wareneinkauf 10 %", "2510", 1000, "AWH0"},
    {"5100*E20", "A", "9100: Wareneinkauf innergem. Erwerb 20 %", "", 0, "AWH0"},
    {"7200", "A", "9180: Miete", "2500", 2000, "BMH0"},
    {"7300", "A", "9160: Reise- und Fahrtspesen", "2500", 2000, "BRH0"},
    {"7600", "A", "9200: Werbung", "2500", 2000, "BWH0"},
    {"7700", "A", "9230: Büromaterial", "2500", 2000, "BUH0"},
    {"7780", "A", "9230: Bankspesen", "", 0, "BUH0"},
    {"7900", "A", "Privatanteil Telefon", "2500", 2000, "BTP0"},
};

void schreibeGrundeinstellungen(IniDatei& ini) {
  setzeMandantName(ini, "");
  setzeAutoinsert(ini, true);
  setzeMonatsberechnung(ini, false);
  setzeStrengesDatum(ini, true);
  setzeEuroKurs(ini, einstellung::kEuroKurs.vorgabe);
}

void schreibeMustereinstellungen(IniDatei& ini) {
  setzeMandantName(ini, "Muster Handel e.U.");
  setzeUstKonten(ini, {"2500", "2505", "2510", "3500", "3505", "3510"});
  setzeZahllast(ini, "35USTZALA");
  setzeUeberschuss(ini, "25USTÜBER");
  setzeFiamVerrechnung(ini, "37FIAM");
  ini.schreibeText("Firmenkennungen", "H", "Muster Handel");
  ini.schreibeText("Firmenkennungen", "P", "#Privat");
}

void fuelleMusterKontenplan(Buecher& b) {
  Buecher::Transaktion t(b);
  for (const MusterKonto& m : kMusterKontenplan) {
    Konto k;
    k.Knr = m.knr;
    k.Typ = m.typ;
    k.Name = m.name;
    k.UstKnt = m.ustKnt;
    if (m.ustP >= 0) k.UstP = Steuersatz::ausHundertsteln(m.ustP);
    k.Saldo = Betrag{};
    k.Gruppe = m.gruppe;
    k.LastAnr = 0;
    k.Seite = 0;
    b.kontenplan().einfuegen(k);
  }
  t.bestaetige();
}

}  // namespace

void legeNeueBuecherAn(const fs::path& verzeichnis, bool mitMusterKontenplan) {
  IniDatei ini(verzeichnis);
  std::error_code ec;
  const bool iniNeu = !fs::exists(ini.pfad(), ec);
  const std::string passwort = tabellenpasswort(ini);
  // Settings of a new file are written before the tables, so that the log of the new books
  // starts with them; an existing file is changed only once the tables are made.
  const auto einstellungen = [&] {
    if (iniNeu) schreibeGrundeinstellungen(ini);
    if (mitMusterKontenplan) schreibeMustereinstellungen(ini);
  };
  if (iniNeu) {
    try {
      einstellungen();
      Buecher::legeAn(verzeichnis, passwort);
    } catch (...) {
      fs::remove(ini.pfad(), ec);
      throw;
    }
  } else {
    Buecher::legeAn(verzeichnis, passwort);
  }
  try {
    if (!iniNeu) einstellungen();
    if (mitMusterKontenplan) {
      Buecher b(verzeichnis, passwort);
      fuelleMusterKontenplan(b);
    }
  } catch (...) {
    for (const char* datei : {kJournalDatei, kKontenplanDatei, kKontenDatei, kJournal1Datei})
      fs::remove(verzeichnis / datei, ec);
    if (iniNeu) fs::remove(ini.pfad(), ec);
    throw;
  }
}

}  // namespace lx
