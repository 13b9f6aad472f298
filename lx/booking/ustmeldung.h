// The VAT return that the VAT closing writes: its text lines on the booking window's report
// page and the two files in the working directory, "ustmeldung.txt" and "ustmeldung" + month
// + ".txt" (the second one is what the acquisitions report later completes per period).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/betrag.h"
#include "data/datum.h"
#include "data/saetze.h"

namespace lx {

class Berichtsseite;

inline constexpr const char* kUstMeldungTitel = "Ust Voranmeldung";

// The booking window's report page of the VAT return ("druUst"): "Courier New" 10 points, plain
// text, printed as the job "Ust Voranmeldung". It keeps its lines until the next return.
// (Holds the page behind a pointer so that the booking model's header needs only this one.)
class UstMeldung {
 public:
  UstMeldung();
  ~UstMeldung();
  UstMeldung(const UstMeldung& andere);
  UstMeldung& operator=(const UstMeldung& andere);

  // Empties the page and writes lines 1 to 7: heading, client, booking text, document
  // reference, date, and the empty lines between.
  void beginne(const std::string& mandant, const std::string& buchungstext, const std::string& beleg,
               Datum datum);
  void zeile(std::string text);
  const Berichtsseite& seite() const { return *seite_; }
  std::string text() const;  // the lines joined by "\n"
  // The files of the return with their content: "ustmeldung.txt", then the month's file, in the
  // directory (an existing file of the same name in other case keeps its name). The closing
  // writes them as one set with its lines (dateisatz.h).
  std::vector<std::pair<std::filesystem::path, std::string>> dateien(const std::filesystem::path& verzeichnis,
                                                                      int monat) const;

 private:
  std::unique_ptr<Berichtsseite> seite_;
};
// Line 8: the result s; "Überschuß" when it is booked as a surplus against the tax office,
// otherwise "Vorauszahlung(-)" (a payable amount shows with its minus sign).
std::string ustErgebniszeile(bool ueberschuss, Betrag summe);
// The line of one VAT account: with a rate, its balance and the tax base (balance / rate);
// without a rate, the balance alone.
std::string ustKontozeile(const std::string& knr, Betrag saldo, std::optional<Steuersatz> satz);

// How a VAT account is used in the chart. The rate is the UstP of the first account (in Knr
// order) that names the VAT account in UstKnt; the VAT account has no rate when a later one names
// it with another UstP, when no account names it, or when the rate is 0. Counted on the way
// from that first account to the end of the chart (the whole chart when none names it): the
// accounts whose UstKnt carries a rate in its 4th and 5th characters ("UST20") other than
// their UstP; a rate with decimals (4,9) cannot stand in two digits and is never counted.
struct UstSatz {
  std::optional<Steuersatz> satz;
  int fehlzuordnungen = 0;
};
UstSatz ustSatz(const std::vector<Konto>& kontenplan, const std::string& ustKonto);

// The page as file content: Windows-1252, every line ended by CR LF.
std::string ustMeldungDateitext(const Berichtsseite& s);
// File name of the return of a month (1 … 12): "ustmeldung3.txt".
std::string ustMeldungDateiname(int monat);

}  // namespace lx
