// Importing a bank statement file: every entry becomes a prepared journal line at the end of
// the journal (bank account from the statement's IBAN, counter account from the rules),
// entries imported before are skipped, and all new lines go into the journal in one
// transaction. The window and lxcli call the same two steps: plane (read and propose, writes
// nothing) and uebernimm (insert).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bankimport/lesen.h"
#include "data/dateien.h"
#include "data/saetze.h"

namespace lx {
class Buecher;
class IniDatei;
}

namespace lx::bank {

// Settings sections: [Bankkonten] IBAN (or the format name of a file without IBAN) = account;
// [Bankregeln] keyword or IBAN = account;booking text (the account may be empty: then the
// counter account of the last posted line whose text holds the keyword is taken).
inline constexpr const char* kBankkonten = "Bankkonten";
inline constexpr const char* kBankregeln = "Bankregeln";

// The statement's IBAN (or, for a file without IBAN, its format) has no bank account yet: the
// caller asks the user for one and plans again with it.
class KeinBankkonto : public Fehler {
 public:
  using Fehler::Fehler;
};

struct Regel {
  std::string begriff;  // an IBAN or a keyword of the purpose or name
  std::string konto;    // counter account; empty: learned from the journal
  std::string text;     // booking text instead of counterparty and purpose; empty: those
  bool operator==(const Regel&) const = default;
};
std::vector<Regel> liesRegeln(const IniDatei& ini);
void schreibeRegeln(IniDatei& ini, const std::vector<Regel>& regeln);
// The rule table as the user edited it: keywords and texts trimmed, accounts in upper case, rows
// without keyword dropped; refused (Fehler, nothing written) for an account missing from the
// chart, a keyword with "=" or one given twice.
void speichereRegeln(Buecher& b, IniDatei& ini, std::vector<Regel> regeln);

enum class Herkunft { Keine, RegelIban, RegelBegriff, GelerntIban, GelerntName, GelerntBegriff, VonHand };
// "Regel IBAN", "gelernt Name", … ; "ohne Regel" for Keine.
std::string herkunftText(Herkunft h);

struct Vorschlag {
  Eintrag eintrag;
  std::string bankKnr;
  std::string gegenKnr;   // empty: no rule found, the line waits for the user
  std::string text;       // booking text before cutting
  Herkunft herkunft = Herkunft::Keine;
  bool doppelt = false;   // imported before: skipped
  JournalZeile zeile;     // the prepared line as it will be inserted
};

struct Plan {
  std::filesystem::path datei;
  Format format = Format::Camt;
  std::string profil;
  std::vector<Vorschlag> vorschlaege;
  std::vector<std::string> warnungen;  // statements whose balances do not chain
  // What the insert records: statements with their closing balance, new IBAN settings.
  struct AuszugSaldo {
    std::string knr, auszugNr;
    std::optional<Betrag> anfang, ende;
    Datum datum;
  };
  std::vector<AuszugSaldo> auszuege;
  std::map<std::string, std::string> neueZuordnungen;  // IBAN or format name -> account

  int neu() const;
  int doppelt() const;
  int ohneRegel() const;  // new entries without counter account
};

struct ImportOptionen {
  std::optional<std::pair<Format, std::string>> format;  // nullopt: recognised from the content
  std::string konto;  // bank account for this file (remembered for its IBAN); empty: the remembered one
};

// Reads the file and proposes the lines; writes nothing. Throws Fehler (German, naming the
// file and the line or element) for a file that cannot be read, a date outside the business
// year, an IBAN without bank account, an account that is no bank account.
Plan plane(Buecher& b, const IniDatei& ini, const std::filesystem::path& datei, const ImportOptionen& o);

// Another counter account for a proposal (the window's preview): the line is made again.
// Throws Fehler when the account does not exist.
void setzeGegenkonto(Buecher& b, Vorschlag& v, const std::string& knr);

// Inserts the new lines (not the duplicates) before the journal's last, never-posted line, as
// prepared lines, and records the entries and statements so that a second import skips them;
// all in one transaction, then the new IBAN settings. Returns the 1-based position of the
// first inserted line (0 when nothing was new).
int64_t uebernimm(Buecher& b, IniDatei& ini, const Plan& p);

// The year of the books: the year of the journal's first line; nullopt while it has none.
std::optional<int> buchungsjahr(Buecher& b);

}  // namespace lx::bank
