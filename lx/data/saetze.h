// The records of the three tables of the books, field by field as they are stored.
// Empty text is the null value; amounts, small integers and dates may be empty too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/betrag.h"
#include "data/datum.h"
#include "data/steuersatz.h"

namespace lx {

using KleinFeld = std::optional<int16_t>;   // small integer (16 bit)
using ZahlFeld = std::optional<int32_t>;    // integer (32 bit)

// Line states of the journal.
inline constexpr const char* kOkVorbereitet = "~";
inline constexpr const char* kOkGebucht = "=";
inline constexpr const char* kOkGesichert = "#";
inline constexpr const char* kOkEroeffnung = "*";

// One line of journal.DB (and of journal1.DB, which has the same layout).
struct JournalZeile {
  ZahlFeld Bnr;
  std::string SollKnt;      // 10
  std::string HabenKnt;     // 10
  std::string UstKnt;       // 10
  SatzFeld UstP;
  BetragFeld SollBetrag;
  BetragFeld HabenBetrag;
  BetragFeld UstSoll;
  BetragFeld UstHaben;
  std::string Buchtext;     // 50
  KleinFeld Anr;
  std::string Beleg;        // 8
  DatumFeld Datum;
  BetragFeld SollSaldo2;
  BetragFeld HabenSaldo2;
  BetragFeld UstSaldo2;
  std::string Ok;           // 1

  bool operator==(const JournalZeile&) const = default;
};

// One account of kntplan.DB; Knr is the key.
struct Konto {
  std::string Knr;          // 10
  std::string Typ;          // 1
  std::string Name;         // 60
  std::string UstKnt;       // 10
  SatzFeld UstP;
  BetragFeld Saldo;
  BetragFeld Budget;
  std::string Gruppe;       // 4
  KleinFeld LastAnr;
  KleinFeld Seite;

  bool operator==(const Konto&) const = default;
};

// One line of konten.DB, the ledger; (Knr, Bnr) is the key.
struct KontenZeile {
  std::string Knr;          // 10
  int32_t Bnr = 0;
  BetragFeld SollBetrag;
  BetragFeld HabenBetrag;
  std::string GKnt;         // 10
  std::string Buchtext;     // 45
  KleinFeld Anr;
  std::string Beleg;        // 8
  DatumFeld Datum;
  BetragFeld Saldo;
  std::string Kz;           // 2

  bool operator==(const KontenZeile&) const = default;
};

// Field names in table order, spelt as the tables name them, and each field of a record as
// display text: amounts "#,##0.00", dates "dd.mm.yyyy", empty fields empty.
const std::vector<std::string>& journalFelder();
const std::vector<std::string>& kontoFelder();
const std::vector<std::string>& kontenFelder();
std::vector<std::string> alsText(const JournalZeile& z);
std::vector<std::string> alsText(const Konto& k);
std::vector<std::string> alsText(const KontenZeile& z);

}  // namespace lx
