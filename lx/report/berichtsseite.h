// The report page: every printed list is built here as data (lines of text, each with the
// character format it was added with). The page either keeps its lines and is handed to the
// printing layer as a whole, or passes each line on as it is made (to standard output, a file,
// the printer), so that a year's report never has to sit in memory whole.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/datum.h"

namespace lx {

enum class Ausrichtung { Hochformat, Querformat };

struct Druckfarbe {
  int rot = 0, gruen = 0, blau = 0;
  bool operator==(const Druckfarbe&) const = default;
};
inline constexpr Druckfarbe kSchwarz{0, 0, 0};
inline constexpr Druckfarbe kGrau{128, 128, 128};

struct Zeichenformat {
  int groesse = 10;  // points
  bool fett = false;
  Druckfarbe farbe = kSchwarz;
  bool operator==(const Zeichenformat&) const = default;
};

struct Berichtszeile {
  std::string text;
  Zeichenformat format;
};

class Berichtsseite;

// Takes the lines of a page one by one, with the page (its font, orientation and job title as
// set up before the first line).
using Zeilenabnehmer = std::function<void(const Berichtsseite&, const Berichtszeile&)>;

// Lines kept in an anonymous temporary file instead of memory, for a print that must see every
// line before it puts the first on paper (the page scale follows the widest line) and so cannot
// take them one by one: the report hands its lines to abnehmer(), the printer reads them back.
class Zeilenspeicher {
 public:
  Zeilenspeicher();  // throws Fehler when no temporary file can be made
  ~Zeilenspeicher();
  Zeilenspeicher(const Zeilenspeicher&) = delete;
  Zeilenspeicher& operator=(const Zeilenspeicher&) = delete;

  void zeile(const Berichtszeile& z);
  // Hands this store every line of a report; the store must outlive the report's run.
  Zeilenabnehmer abnehmer();
  // Every line kept so far, in order; may be called again.
  void durchlaufe(const std::function<void(const Berichtszeile&)>& f) const;
  size_t anzahl() const { return anzahl_; }

 private:
  std::FILE* datei_;
  size_t anzahl_ = 0;
};

class Berichtsseite {
 public:
  static constexpr int kTitelGroesse = 20;

  // The page's own font, in which the lines appear unless the report changes size, style or
  // colour (for example "Courier New", 8 points for the journal).
  Berichtsseite(std::string schrift, int groesse, bool fett = false);

  // Orientation of a report that sets up the page; a page that never did prints on the
  // printer's whole printable area in the orientation the printer happens to have.
  void einrichten(Ausrichtung a) { ausrichtung_ = a; }
  const std::optional<Ausrichtung>& ausrichtung() const { return ausrichtung_; }

  // Document title of the print job ("Talpo-Journal").
  void setzeJobTitel(std::string titel) { jobTitel_ = std::move(titel); }
  const std::string& jobTitel() const { return jobTitel_; }
  // Name of the PDF file (without ".pdf") where no printer is installed, when a report names
  // it by its period so that a later print does not replace it; empty: the job title.
  void setzeDateiname(std::string name) { dateiname_ = std::move(name); }
  const std::string& dateiname() const { return dateiname_; }

  const std::string& schrift() const { return schrift_; }
  const Zeichenformat& grundformat() const { return grund_; }
  const Zeichenformat& format() const { return aktuell_; }  // for the next line

  // Empties the page; the lines that follow appear in the page's own font again.
  void leeren();
  // Client name and the report's title suffix in 20 points; the lines after it return to the
  // page's own font.
  void titelzeile(std::string_view mandant, std::string_view suffix);

  // Format changes hold for every line added after them, until changed again.
  void setzeGroesse(int punkte) { aktuell_.groesse = punkte; }
  void setzeFett(bool fett) { aktuell_.fett = fett; }
  void setzeFarbe(Druckfarbe farbe) { aktuell_.farbe = farbe; }

  void zeile(std::string text);  // an empty text is an empty line

  // From now on every line goes to abnehmer as it is added and the page keeps none; an empty
  // abnehmer keeps the lines on the page again.
  void leiteUm(Zeilenabnehmer abnehmer) { abnehmer_ = std::move(abnehmer); }
  // The lines that a report handed to speicher become this page's lines, in place of those the
  // page holds; copies of the page share them.
  void uebernimm(std::shared_ptr<const Zeilenspeicher> speicher) {
    zeilen_.clear();
    ausgelagert_ = std::move(speicher);
  }
  // Every line of the page, in order, whether held in memory or in a Zeilenspeicher.
  void durchlaufe(const std::function<void(const Berichtszeile&)>& f) const;

  const std::vector<Berichtszeile>& zeilen() const { return zeilen_; }  // none once uebernimm() was called
  std::string text() const;  // the lines joined by "\n", without format

 private:
  std::string schrift_;
  Zeichenformat grund_;
  Zeichenformat aktuell_;
  std::optional<Ausrichtung> ausrichtung_;
  std::string jobTitel_;
  std::string dateiname_;
  std::vector<Berichtszeile> zeilen_;
  Zeilenabnehmer abnehmer_;
  std::shared_ptr<const Zeilenspeicher> ausgelagert_;
};

// Area of the sheet into which a report prints, in printer pixels.
struct Seitenrechteck {
  int links = 0, oben = 0, rechts = 0, unten = 0;
  bool operator==(const Seitenrechteck&) const = default;
};
// dpiX and dpiY are the printer's pixels per inch across and down; the page size is in pixels.
Seitenrechteck seitenrechteck(Ausrichtung a, int dpiX, int dpiY, int seitenBreite, int seitenHoehe);

// The moment a report is printed, for its closing line.
struct Druckzeit {
  Datum datum;
  int stunde = 0, minute = 0, sekunde = 0;
};
Druckzeit druckzeitJetzt();  // the machine's local time
std::string datumText(const Druckzeit& z);  // "dd.mm.yyyy"
std::string zeitText(const Druckzeit& z);   // "hh:mm:ss"
// "dd.mm.yyyy um hh:mm:ss", the common end of the closing lines ("Journal gedruckt am " + ...).
std::string datumUmZeit(const Druckzeit& z);

}  // namespace lx
