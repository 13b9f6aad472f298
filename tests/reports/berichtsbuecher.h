// Books for the report tests, written straight into the tables (amounts in cents), and the
// expected report files with the working directory and the date put in.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "data/buecher.h"
#include "data/dateien.h"
#include "data/text.h"

namespace lx::test {

using Cent = std::optional<int64_t>;

// An empty Cent gives an empty field, not a zero amount; 12345 cents becomes 123,45.
inline BetragFeld betrag(Cent c) { return c ? BetragFeld(Betrag::ausCent(*c)) : std::nullopt; }

// Builds a chart-of-accounts row for tests; the balance goes through betrag, so nullopt leaves
// Saldo empty.
inline Konto konto(std::string knr, std::string typ, std::string name, std::string ustKnt, KleinFeld ustP,
                   Cent saldo, std::string gruppe) {
  Konto k;
  k.Knr = std::move(knr);
  k.Typ = std::move(typ);
  k.Name = std::move(name);
  k.UstKnt = std::move(ustKnt);
  k.UstP = ustP;
  k.Saldo = betrag(saldo);
  k.Gruppe = std::move(gruppe);
  return k;
}

inline void journalzeile(Buecher& b, const char* ok, const char* soll, const char* haben, int64_t sollBetrag,
                         int64_t habenBetrag, int64_t ustSoll, int64_t ustHaben, Datum datum) {
  JournalZeile z;
  // The next booking number is the journal's row count plus one, so lines appended one after
  // another get 1, 2, 3 and so on.
  z.Bnr = static_cast<int32_t>(b.journal().anzahl() + 1);
  z.SollKnt = soll;
  z.HabenKnt = haben;
  z.SollBetrag = Betrag::ausCent(sollBetrag);
  z.HabenBetrag = Betrag::ausCent(habenBetrag);
  // A VAT amount of zero leaves the field unset rather than storing 0, and the same holds for
  // UstHaben.
  if (ustSoll) z.UstSoll = Betrag::ausCent(ustSoll);
  if (ustHaben) z.UstHaben = Betrag::ausCent(ustHaben);
  z.Datum = datum;
  z.Ok = ok;
  b.journal().haengeAn(z);
}

// Inserts one ledger line as given; the booking number comes from the caller and is not matched
// against the journal.
inline void hauptbuchzeile(Buecher& b, const char* knr, int32_t bnr, Cent soll, Cent haben, const char* gknt,
                           const char* text, KleinFeld anr, const char* beleg, DatumFeld datum) {
  KontenZeile z;
  z.Knr = knr;
  z.Bnr = bnr;
  z.SollBetrag = betrag(soll);
  z.HabenBetrag = betrag(haben);
  z.GKnt = gknt;
  z.Buchtext = text;
  z.Anr = anr;
  z.Beleg = beleg;
  z.Datum = datum;
  b.konten().einfuegen(z);
}

// The expected file of tests/reports/erwartet, "@VERZEICHNIS@" and "@DATUM@" replaced.
inline std::string erwartet(const std::string& name, const std::string& verzeichnis = "",
                            const std::string& datum = "") {
  std::string s = leseDatei(std::filesystem::path(QUELL_VERZEICHNIS) / "tests/reports/erwartet" / name);
  // The directory is converted to CP1252 before it is put in, so it compares with the file's raw
  // bytes.
  for (const auto& [platz, wert] : {std::pair<std::string, std::string>{"@VERZEICHNIS@", nachCp1252(verzeichnis)},
                                    {"@DATUM@", datum}}) {
    // Only the first occurrence of each placeholder is replaced; a placeholder that is absent
    // leaves the text unchanged.
    const size_t i = s.find(platz);
    if (i != std::string::npos) s.replace(i, platz.size(), wert);
  }
  return s;
}

}  // namespace lx::test
