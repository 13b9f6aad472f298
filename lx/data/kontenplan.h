// The chart of accounts, kntplan.DB: one record per account, in Knr order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/saetze.h"

namespace lx {

class Verbindung;

class Kontenplan {
 public:
  explicit Kontenplan(Verbindung& v) : v_(v) {}
  static void legeAn(Verbindung& v);
  static bool hatTabelle(Verbindung& v);

  int64_t anzahl() const;
  std::optional<Konto> finde(std::string_view knr) const;
  // The first account in Knr order whose Knr begins with anfang.
  std::optional<Konto> findeAnfang(std::string_view anfang, bool ohneFall) const;
  std::vector<Konto> alle() const;
  void durchlaufe(const std::function<bool(const Konto&)>& f) const;

  // Throws Fehler when the Knr exists already.
  void einfuegen(const Konto& k);
  // Writes k over the account knr (k.Knr may differ: the account is renamed).
  void aendern(std::string_view knr, const Konto& k);
  void loeschen(std::string_view knr);
  void leeren();

  // Counts the writes through this object (insert, change, delete, empty), so that an operation
  // can tell afterwards whether the chart changed and the windows that show it must re-read it.
  uint64_t aenderungen() const { return aenderungen_; }

 private:
  Verbindung& v_;
  uint64_t aenderungen_ = 0;
};

}  // namespace lx
