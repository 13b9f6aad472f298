/*
 * Holds the lines of a printed report and hands them back in order. A Berichtsseite either keeps
 * each line in memory with the format current when it was added, passes it to a Zeilenabnehmer,
 * or, after uebernimm, reads its lines from a shared Zeilenspeicher. The Zeilenspeicher writes
 * each line to an anonymous temporary file as a fixed Satzkopf followed by the text bytes.
 * durchlaufe hides which of these holds the lines. The file also works out the printable rectangle
 * and formats the moment of printing.
 */
#include "report/berichtsseite.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "data/dateien.h"

namespace lx {

// aktuell_ can copy grund_ here because grund_ is declared before it.
Berichtsseite::Berichtsseite(std::string schrift, int groesse, bool fett)
    : schrift_(std::move(schrift)), grund_{groesse, fett, kSchwarz}, aktuell_(grund_) {}

namespace {

// One line in the file: size, bold, colour, length of the text, the text.
struct Satzkopf {
  // Written and read back raw with fwrite and fread by the same process, so its layout only has to
  // agree with itself.
  int32_t groesse;
  uint8_t fett, rot, gruen, blau;
  uint32_t laenge;
};

}  // namespace

Zeilenspeicher::Zeilenspeicher() : datei_(std::tmpfile()) {
  if (!datei_) throw Fehler("Für den Druck lässt sich keine temporäre Datei anlegen.");
}

Zeilenspeicher::~Zeilenspeicher() { std::fclose(datei_); }

void Zeilenspeicher::zeile(const Berichtszeile& z) {
  const Satzkopf k{z.format.groesse, z.format.fett, static_cast<uint8_t>(z.format.farbe.rot),
                   static_cast<uint8_t>(z.format.farbe.gruen), static_cast<uint8_t>(z.format.farbe.blau),
                   static_cast<uint32_t>(z.text.size())};
  if (std::fwrite(&k, sizeof k, 1, datei_) != 1 ||
      std::fwrite(z.text.data(), 1, z.text.size(), datei_) != z.text.size())
    throw Fehler("Die temporäre Datei des Drucks lässt sich nicht schreiben.");
  // Counted only after both writes succeeded; durchlaufe reads exactly this many records.
  ++anzahl_;
}

Zeilenabnehmer Zeilenspeicher::abnehmer() {
  return [this](const Berichtsseite&, const Berichtszeile& z) { zeile(z); };
}

void Zeilenspeicher::durchlaufe(const std::function<void(const Berichtszeile&)>& f) const {
  // A stream that was written must be flushed or repositioned before it is read; reading starts at
  // the first record.
  if (std::fflush(datei_) != 0 || std::fseek(datei_, 0, SEEK_SET) != 0)
    throw Fehler("Die temporäre Datei des Drucks lässt sich nicht lesen.");
  Berichtszeile z;
  for (size_t i = 0; i < anzahl_; ++i) {
    Satzkopf k;
    if (std::fread(&k, sizeof k, 1, datei_) != 1) throw Fehler("Die temporäre Datei des Drucks ist zu kurz.");
    z.format = {k.groesse, k.fett != 0, {k.rot, k.gruen, k.blau}};
    z.text.resize(k.laenge);
    if (k.laenge > 0 && std::fread(z.text.data(), 1, k.laenge, datei_) != k.laenge)
      throw Fehler("Die temporäre Datei des Drucks ist zu kurz.");
    f(z);
  }
  std::fseek(datei_, 0, SEEK_END);  // further lines go after the last
}

void Berichtsseite::durchlaufe(const std::function<void(const Berichtszeile&)>& f) const {
  if (ausgelagert_) return ausgelagert_->durchlaufe(f);
  for (const Berichtszeile& z : zeilen_) f(z);
}

void Berichtsseite::leeren() {
  zeilen_.clear();
  ausgelagert_.reset();
  aktuell_ = grund_;
}

void Berichtsseite::titelzeile(std::string_view mandant, std::string_view suffix) {
  setzeGroesse(kTitelGroesse);
  zeile(std::string(mandant) + std::string(suffix));
  // Reset after the title so that its 20 points do not carry into the next line.
  aktuell_ = grund_;
}

void Berichtsseite::zeile(std::string text) {
  if (abnehmer_)
    abnehmer_(*this, Berichtszeile{std::move(text), aktuell_});
  else
    zeilen_.push_back({std::move(text), aktuell_});
}

std::string Berichtsseite::text() const {
  std::string aus;
  bool erste = true;
  durchlaufe([&](const Berichtszeile& z) {
    // A newline goes only between lines: lines "a", "" and "b" give "a\n\nb".
    if (!erste) aus += '\n';
    erste = false;
    aus += z.text;
  });
  return aus;
}

Seitenrechteck seitenrechteck(Ausrichtung a, int dpiX, int dpiY, int seitenBreite, int seitenHoehe) {
  // C++ integer division truncates toward zero, as the margins require.
  if (a == Ausrichtung::Querformat)
    return {dpiX / 2, dpiY / 2, seitenBreite - dpiX / 6, seitenHoehe - dpiY / 2};
  // Portrait at 600 dpi on a 4960 × 7016 sheet gives left and top 300, right 4960 − 150 = 4810 and
  // bottom 7016 − 400 = 6616.
  return {dpiX / 2, dpiY / 2, seitenBreite - dpiX / 4, seitenHoehe - (dpiY * 2) / 3};
}

Druckzeit druckzeitJetzt() {
  const std::time_t jetzt = std::time(nullptr);
  std::tm lokal{};
  localtime_r(&jetzt, &lokal);
  return {*Datum::aus(lokal.tm_year + 1900, lokal.tm_mon + 1, lokal.tm_mday), lokal.tm_hour,
          lokal.tm_min, lokal.tm_sec};
}

std::string datumText(const Druckzeit& z) { return formatiere(z.datum); }

std::string zeitText(const Druckzeit& z) {
  char puffer[16];
  std::snprintf(puffer, sizeof puffer, "%02d:%02d:%02d", z.stunde, z.minute, z.sekunde);
  return puffer;
}

std::string datumUmZeit(const Druckzeit& z) { return datumText(z) + " um " + zeitText(z); }

}  // namespace lx
