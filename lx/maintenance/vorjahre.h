// The prior-years view: one account over the years. For the account number typed it gives the
// current balance with its projection to the year end, the balance without X bookings of the
// seven years before, the bars of these eight figures, and the account's lines of the
// multi-year journal, which can be searched backwards by amount or text. It reads the
// multi-year tables and the chart of accounts and writes nothing. Lines are read on demand,
// so that a multi-year journal of several hundred thousand lines is shown at once.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/datum.h"
#include "data/saetze.h"
#include "maintenance/mehrjahr.h"

namespace lx {

inline constexpr const char* kKeinWert = ".";

// One year row: the caption, the value as shown, and the bar.
struct Jahreszeile {
  int jahr = 0;
  std::string wert = kKeinWert;
  double balken = 0;
};

// The columns of the journal grid, and a line in them as display text.
const std::vector<std::string>& vorjahreSpalten();
std::vector<std::string> rasterText(const Journal9Zeile& z);

class Vorjahre {
 public:
  // The first account of the current chart whose number begins with the text, without regard to case.
  using KontoSuche = std::function<std::optional<Konto>(std::string_view anfang)>;

  Vorjahre(KontoSuche kontoSuche, std::filesystem::path verzeichnis, Datum heute = Datum::heute());
  ~Vorjahre();
  Vorjahre(Vorjahre&&) noexcept = default;

  // Opens the multi-year tables; false when they are missing or cannot be opened (the window
  // then shows that they are missing and has no data).
  bool oeffne(std::string_view passwort);
  void schliesse();
  bool offen() const { return t_ != nullptr; }

  // A new account text: the filter, the base year, the eight rows and the projection, and the
  // journal on the account's newest line.
  void setzeKonto(std::string_view text);
  const std::string& konto() const { return konto_; }
  // Index 0 is the current year (the bottom row), 1 … 7 the years Y0 … Y0 − 6 upwards: the
  // order of the bars.
  const std::array<Jahreszeile, 8>& jahre() const { return jahre_; }
  const std::string& hochrechnung() const { return hochrechnung_; }

  // The journal lines shown: while the filter is on only those with the account as SOLL or
  // HABEN account (exactly), else all. A position is 0-based among the lines shown.
  void setzeFilter(bool an);
  bool filter() const { return filter_; }
  int64_t anzahl() const;
  Journal9Zeile zeile(int64_t position) const;
  std::optional<int64_t> aktuell() const { return aktuell_; }
  void setzeAktuell(int64_t position);
  void geheZurLetzten();

  // Backwards from the current line: an amount (any of SOLLBETRAG, HABENBETRA, USTSOLL,
  // USTHABEN equal to four decimals) or a text in BUCHTEXT (any case). Not found: an amount
  // search ends on the first line, a text search on the last. The SOLL account of the line
  // where the search stopped becomes the account; the journal stays on that line. True when a
  // line matched.
  bool suche(std::string_view suchtext);

 private:
  void leseZeilen();
  int64_t nr(int64_t position) const;
  std::optional<int64_t> position(int64_t nr) const;
  void berechneJahre();

  KontoSuche kontoSuche_;
  std::filesystem::path verzeichnis_;
  Datum heute_;
  std::unique_ptr<Mehrjahrestabellen> t_;
  std::string konto_;
  bool filter_ = true;
  std::vector<int64_t> nr_;  // with the filter on: the Nr of each line shown
  int64_t alle_ = 0;         // with the filter off: the number of lines
  std::optional<int64_t> aktuell_;
  std::array<Jahreszeile, 8> jahre_;
  std::string hochrechnung_ = kKeinWert;
};

}  // namespace lx
