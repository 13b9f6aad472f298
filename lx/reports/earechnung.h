// The income-expense statement of the books: from the balances of the chart of accounts, per
// company code of [Firmenkennungen] a statement file "EAR" + year + code + ".txt" with the
// income and expense accounts of that company, their totals and the gain or loss; then the
// summary "EAR-FIAMsummen.txt" with the VAT sums of each code by rate, the totals over all
// codes, the VAT payments and refunds booked against the tax office, and the sums per field of
// the tax office's forms. It changes no table.
//
// A company code is the first character of an entry's key in [Firmenkennungen] (file order);
// its name is the value of the one-character key equal to the code, "EAR!" when there is none.
// A name beginning with "#" (private use, agriculture) keeps the code's gain, loss and net sum
// out of "Gewinn", "Verlust", "G-V" and "NettoSum-". An account belongs to the statement of code
// c when the third character of its Gruppe is c, its balance is not zero, and its Gruppe begins
// with "E" (income) or "A" or "B" (expense). An account name that begins with a field number of
// one to nine characters and a colon ("9040: Erlöse") puts the balance into that form field.
//
// Amounts are summed exactly; VAT and gross amounts (net x 0,1 / 1,1 / 0,2 / 1,2) keep their
// three decimals until they are printed, rounded half away from zero to cents.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lx {

class Buecher;
class IniDatei;
class Kontenplan;
class Konten;
struct Konto;
struct Rueckfrage;
class Zeilenziel;

inline constexpr const char* kEaSummenDatei = "EAR-FIAMsummen.txt";
inline constexpr const char* kEaOhneKennungen =
    "In \"Talpo.ini\" feht der Eintrag [Firmenkennungen] (3.Buchstabe in Gruppe).";

struct EaRechnung {
  int jahr = 0;                       // from [Datum] Buchung1
  std::vector<std::string> dateien;   // in the order written, the summary last
  bool mitKennungen = false;          // false: [Firmenkennungen] has no entries
};

// "EAR2026A.txt"
std::string eaDateiname(int jahr, std::string_view kennung);

// Where an account stands in the statements by its Gruppe alone (its balance is not looked at):
// an income or an expense account of the company code in the third character, or none.
enum class EaSeite { Keine, Einnahme, Ausgabe };
struct EaZuordnung {
  EaSeite seite = EaSeite::Keine;
  std::string kennung;  // one character
};
EaZuordnung eaZuordnung(const Konto& k);
// The company codes of [Firmenkennungen], each once, in the order of the section.
std::vector<std::string> eaKennungen(const IniDatei& ini);

// Writes the statement files into ziel, shows the message (the files' names and the directory,
// or that [Firmenkennungen] is missing), then writes the summary. verzeichnis is the working
// directory as the message names it. A file that cannot be written ends the run with Fehler;
// the files written before stay.
EaRechnung eaRechnung(const Kontenplan& plan, const Konten& konten, const IniDatei& ini,
                      const std::filesystem::path& verzeichnis, Zeilenziel& ziel, Rueckfrage& r);

// The statement of open books, as both clients run it: its year is that of the journal's first
// line, which is stored as [Datum] Buchung1 first, so that the statement of new books carries
// their year already in the session in which they were begun.
EaRechnung eaRechnung(Buecher& b, IniDatei& ini, const std::filesystem::path& verzeichnis, Zeilenziel& ziel,
                      Rueckfrage& r);

}  // namespace lx
