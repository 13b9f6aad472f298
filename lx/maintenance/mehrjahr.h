// The multi-year tables of a working directory: knt9plan, the charts of accounts of the seven
// years before the current calendar year (one row per account and year), and journal9, the
// journals of the same years. Each is its own SQLCipher file keyed with the table password, like
// the tables of the books. Amounts are floating point here: rows of years up to 2001 hold
// schilling, later rows euro; only SALDO_X, the balance without bookings against X accounts, is
// turned into euro.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/datum.h"

namespace lx {

class Verbindung;
struct Rueckfrage;

inline constexpr const char* kKnt9planDatei = "knt9plan.DB";
inline constexpr const char* kJournal9Datei = "journal9.DB";
inline constexpr double kSchillingJeEuro = 13.7603;
// Years up to this one were kept in schilling.
inline constexpr const char* kLetztesSchillingjahr = "2001";

// One row of knt9plan; empty floats are NULL.
struct Knt9Zeile {
  std::string KNR;     // 10
  std::optional<double> SALDO;
  std::optional<double> SALDO_X;
  std::optional<double> TOTAL;  // part of the layout, never written or read
  std::string JAHR;    // 4
  std::string NAME;    // 60
  std::optional<double> BUDGET;
  std::string GRUPPE;  // 4
  std::string TYP;     // 1
  bool operator==(const Knt9Zeile&) const = default;
};

// One row of journal9.
struct Journal9Zeile {
  std::string SOLLKNT;   // 10
  std::string HABENKNT;  // 10
  std::string USTKNT;    // 10
  std::optional<double> USTP;
  std::optional<double> SOLLBETRAG;
  std::optional<double> HABENBETRA;
  std::optional<double> USTSOLL;
  std::optional<double> USTHABEN;
  std::string BUCHTEXT;  // 50
  std::optional<double> ANR;
  std::string BELEG;     // 8
  DatumFeld DATUM;
  std::string JAHR;      // 4
  bool operator==(const Journal9Zeile&) const = default;
};

// Field names in table order, and a row as display text: amounts "#,##0.00", ANR as a whole
// number, USTP as a rate ("20", "4,9"), dates "dd.mm.yyyy", empty fields empty.
const std::vector<std::string>& knt9Felder();
const std::vector<std::string>& journal9Felder();
std::vector<std::string> alsText(const Knt9Zeile& z);
std::vector<std::string> alsText(const Journal9Zeile& z);
std::string formatiereFliess(const std::optional<double>& wert);  // "#,##0.00", empty stays empty

// Both tables of a working directory, opened read-only in spirit: nothing here writes them.
class Mehrjahrestabellen {
 public:
  // Throws Fehler when a file is missing, is not one of our tables or the password is wrong.
  Mehrjahrestabellen(const std::filesystem::path& verzeichnis, std::string_view passwort);
  ~Mehrjahrestabellen();

  Verbindung& verbindung() { return *v_; }
  int64_t journalAnzahl() const;
  // Nr is the row's 1-based place in journal9 (years ascending, each in booking order).
  Journal9Zeile journalZeile(int64_t nr) const;
  void durchlaufeKontenplan(const std::function<bool(const Knt9Zeile&)>& f) const;
  void durchlaufeJournal(const std::function<bool(const Journal9Zeile&)>& f) const;

 private:
  std::unique_ptr<Verbindung> v_;
};

// The directory of year jahr beside the working directory: its last four characters replaced
// by the year (…/LX2010 → …/LX2007). nullopt when the working directory's name does not end
// in four digits: such books have no year directories.
std::optional<std::filesystem::path> jahresverzeichnis(const std::filesystem::path& arbeitsverzeichnis, int jahr);

inline constexpr const char* kMehrjahrFertig1 =
    "Datei \"Knt9.db(f)\" und \"Journal9.db(f) wurde erzeugt und enthält nun Daten der vergangenen ";
inline constexpr const char* kMehrjahrFertig2 = " Jahre.";

// The message for a year whose books could not be locked (another program works on them).
std::string jahrNichtGelesen(int jahr, std::string_view grund);

// Rebuilds both tables from the year directories of the years laufendesJahr − 7 …
// laufendesJahr − 1 and computes SALDO_X; shows the final message and returns the number of
// charts read. A year that cannot be read (no directory, no table, wrong password) is skipped
// without a message; a year whose books another program holds is skipped whole (neither its
// chart nor its journal) with the message jahrNichtGelesen before the final one, and is not
// counted. The new tables are built beside the old ones and take
// their place only when complete, so a failure or a crash leaves the former tables as they were.
// status receives the progress texts of the status line; fertig runs when the new tables are
// in place, before the final message. Throws Fehler when the tables of the working directory
// cannot be written.
int erzeugeMehrjahrestabellen(const std::filesystem::path& verzeichnis, std::string_view passwort,
                              int laufendesJahr, Rueckfrage& r,
                              const std::function<void(const std::string&)>& status = {},
                              const std::function<void()>& fertig = {});

}  // namespace lx
