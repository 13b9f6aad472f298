#include "report/berichtsseite.h"

#include <cstdio>
#include <ctime>

namespace lx {

Berichtsseite::Berichtsseite(std::string schrift, int groesse, bool fett)
    : schrift_(std::move(schrift)), grund_{groesse, fett, kSchwarz}, aktuell_(grund_) {}

void Berichtsseite::leeren() {
  zeilen_.clear();
  aktuell_ = grund_;
}

void Berichtsseite::titelzeile(std::string_view mandant, std::string_view suffix) {
  setzeGroesse(kTitelGroesse);
  zeile(std::string(mandant) + std::string(suffix));
  aktuell_ = grund_;
}

void Berichtsseite::zeile(std::string text) { zeilen_.push_back({std::move(text), aktuell_}); }

std::string Berichtsseite::text() const {
  std::string aus;
  for (size_t i = 0; i < zeilen_.size(); ++i) {
    if (i > 0) aus += '\n';
    aus += zeilen_[i].text;
  }
  return aus;
}

Seitenrechteck seitenrechteck(Ausrichtung a, int dpiX, int dpiY, int seitenBreite, int seitenHoehe) {
  // C++ integer division truncates toward zero, as the margins require.
  if (a == Ausrichtung::Querformat)
    return {dpiX / 2, dpiY / 2, seitenBreite - dpiX / 6, seitenHoehe - dpiY / 2};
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
