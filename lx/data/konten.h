// The ledger, konten.DB: one line per account touched by a posted journal line, keyed by
// (Knr, Bnr). An account's lines can be read in key order or newest first ("absteigend").
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/saetze.h"

namespace lx {

class Verbindung;

enum class Reihenfolge { Aufsteigend, Absteigend };

class Konten {
 public:
  explicit Konten(Verbindung& v) : v_(v) {}
  static void legeAn(Verbindung& v);
  static bool hatTabelle(Verbindung& v);
  // Books made before the ledger's index by booking number covered the sums (see summen()) get
  // the new one at opening, in place of the old, all or nothing. Where it cannot be written (a read-only file), summen() reads
  // the table itself, with the same result.
  static void ergaenzeSummenIndex(Verbindung& v);

  int64_t anzahl() const;
  std::optional<KontenZeile> finde(std::string_view knr, int32_t bnr) const;
  // The line with the highest Bnr of the account: its Saldo is the account's balance.
  std::optional<KontenZeile> letzte(std::string_view knr) const;
  std::vector<KontenZeile> zeilen(std::string_view knr, Reihenfolge r) const;
  void durchlaufeKonto(std::string_view knr, Reihenfolge r, const std::function<bool(const KontenZeile&)>& f) const;
  // The booking numbers of the account's lines, read without the rest of each line: a grid
  // keeps them and fetches the lines it shows with finde().
  std::vector<int32_t> bnrListe(std::string_view knr, Reihenfolge r) const;
  // All lines in (Knr, Bnr) order.
  void durchlaufe(const std::function<bool(const KontenZeile&)>& f) const;
  // Sums of SollBetrag and HabenBetrag over the whole ledger (empty counts as 0). The engine
  // reads them from the index over the two columns, a fraction of the table's pages: the check
  // of journal against ledger at every start does not decrypt every ledger line.
  std::pair<Betrag, Betrag> summen() const;

  // Throws Fehler when (Knr, Bnr) exists already. Buchtext is kept to 45 characters.
  void einfuegen(const KontenZeile& z);
  void aendern(const KontenZeile& z);  // the line with the same key
  void loeschen(std::string_view knr, int32_t bnr);
  // The lines a journal line with this booking number produced, whatever their accounts.
  std::vector<KontenZeile> mitBnr(int32_t bnr) const;
  int64_t loescheBnr(int32_t bnr);  // returns how many lines went
  void leeren();

  // Every insert and delete advances stand() and notes the booking number it touched, whether
  // its transaction is committed or rolled back later. A view that keeps an account's booking
  // numbers asks which ones changed since it read them and looks only those up again.
  // nullopt: the ledger was emptied or too much changed since; read it all again.
  uint64_t stand() const { return stand_; }
  std::optional<std::vector<int32_t>> geaenderteBnrSeit(uint64_t stand) const;

 private:
  void merke(int32_t bnr);
  void merkeAlles();

  Verbindung& v_;
  uint64_t stand_ = 0;
  uint64_t protokollAb_ = 0;  // stand_ before the first noted booking number
  std::vector<int32_t> protokoll_;
};

}  // namespace lx
