// The intra-community acquisitions report: per month or quarter and for the year, the tax on
// the acquisitions booked on accounts with a marker in their number ("*E10", "*E20", "*EX") and
// the balances of the VAT accounts; written to "UST Voranmeldung.txt", and the acquisition lines
// of each period added to that period's VAT return file "ustmeldung" + month + ".txt".
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/rueckfrage.h"
#include "data/betrag.h"
#include "data/datum.h"

namespace lx {

class Berichtsseite;
class Journal;

inline constexpr const char* kIgErwerbDatei = "UST Voranmeldung.txt";
inline constexpr const char* kIgErwerbTitel = "UST Voranmeldung";
inline constexpr const char* kIgErwerbPdf = "IG-Erwerb";  // PDF "IG-Erwerb 2027.pdf"
inline constexpr const char* kIgErwerbMeldung = "Datei .\\UST Voranmeldung.txt erstellt";

// Everything the report needs from one walk over the journal.
struct IgErwerbSummen {
  // Per month (index 0 = January) of the report year, from the posted and secured lines.
  struct Monat {
    Betrag a10, a20, ax;
    Betrag a13, a49;  // "*E13" and "*E49": 13 % and 4,9 %
    std::vector<Betrag> ust;  // balance (UstHaben - UstSoll) per VAT account, in list order
  };
  int jahr = 1899;
  std::vector<Monat> monate = std::vector<Monat>(12);
  Betrag alleErwerbe;  // "*E" over the year
  // Posted or secured lines dated in an earlier month than the line before them.
  struct Datumfehler {
    std::string bnr;
    std::string datum;
  };
  std::vector<Datumfehler> datumfehler;
};

// Walks the journal once. ustKonten: the VAT accounts of the settings, in their order.
IgErwerbSummen summiereIgErwerb(const Journal& j, const std::vector<std::string>& ustKonten);

struct IgErwerbEinstellungen {
  std::string mandant;  // at most 30 characters are shown
  std::vector<std::string> ustKonten;
  int igProzent = 0;
  bool monatlich = false;
};

// The report's lines, one by one. At the end of each period the four lines for its VAT return
// file are handed to ustMeldung (month 3, 6, 9, 12 quarterly; every month monthly) before the
// period's VAT account lines are produced.
void igErwerbZeilen(const IgErwerbSummen& s, const IgErwerbEinstellungen& e,
                    const std::function<void(std::string)>& zeile,
                    const std::function<void(int monat, const std::vector<std::string>& vier)>& ustMeldung = {});

// A VAT return file's content with the four acquisition lines added: at most its first 14
// lines stay, filled up with empty lines (up to 15 lines, or 6 of them when the file has up to 9
// lines), then the four lines; Windows-1252 with CR LF. A file that already ends with the
// acquisition lines of an earlier run gets the new ones in their place.
std::string ergaenzeUstMeldung(std::string_view inhalt, const std::vector<std::string>& vier);

// The main window's report page of this report: "Courier New" 9 points bold, job "UST Voranmeldung".
Berichtsseite igErwerbSeite();

// The whole command on the books of verzeichnis: reads the settings and writes [Einstellungen]
// IGprozent back, completes the existing VAT return files of the periods, writes the report
// file, fills seite with the report and shows the message. Throws Fehler when a file cannot
// be read or written; the files written before stay.
void igErwerb(const Journal& j, const std::filesystem::path& verzeichnis, bool monatlich, Berichtsseite& seite,
              Rueckfrage& r);

}  // namespace lx
