/*
 * Turns each record of the three tables into a row of display texts, parallel to the field-name
 * lists. A row from alsText and the list for the same table are meant to line up index by index.
 */
#include "data/saetze.h"

namespace lx {
namespace {

// An empty field gives empty text, and a set one gives its decimal digits: Anr 7 becomes "7" and
// -3 becomes "-3".
std::string zahl(const auto& f) { return f ? std::to_string(*f) : std::string(); }
std::string betrag(const BetragFeld& b) { return formatiere(b, BetragFormat::Tausender); }

}  // namespace

const std::vector<std::string>& journalFelder() {
  // The list is built on the first call only, and the returned reference stays valid for the rest
  // of the program.
  static const std::vector<std::string> f = {
      "Bnr",     "SollKnt", "HabenKnt", "UstKnt", "UstP",       "SollBetrag",  "HabenBetrag", "UstSoll", "UstHaben",
      "Buchtext", "Anr",    "Beleg",    "Datum",  "SollSaldo2", "HabenSaldo2", "UstSaldo2",   "Ok"};
  return f;
}

const std::vector<std::string>& kontoFelder() {
  static const std::vector<std::string> f = {"Knr",    "Typ",    "Name",   "UstKnt",  "UstP",
                                             "Saldo",  "Budget", "Gruppe", "LastAnr", "Seite"};
  return f;
}

const std::vector<std::string>& kontenFelder() {
  static const std::vector<std::string> f = {"Knr", "Bnr",   "SollBetrag", "HabenBetrag", "GKnt", "Buchtext",
                                             "Anr", "Beleg", "Datum",      "Saldo",       "Kz"};
  return f;
}

// The order here must follow journalFelder entry by entry: a field added to one and not the other
// shifts every later column.
std::vector<std::string> alsText(const JournalZeile& z) {
  return {zahl(z.Bnr),         z.SollKnt,          z.HabenKnt,      z.UstKnt,         formatiere(z.UstP),
          betrag(z.SollBetrag), betrag(z.HabenBetrag), betrag(z.UstSoll), betrag(z.UstHaben), z.Buchtext,
          zahl(z.Anr),         z.Beleg,            formatiere(z.Datum), betrag(z.SollSaldo2),
          betrag(z.HabenSaldo2), betrag(z.UstSaldo2), z.Ok};
}

std::vector<std::string> alsText(const Konto& k) {
  return {k.Knr,           k.Typ,            k.Name,   k.UstKnt,      formatiere(k.UstP),
          betrag(k.Saldo), betrag(k.Budget), k.Gruppe, zahl(k.LastAnr), zahl(k.Seite)};
}

std::vector<std::string> alsText(const KontenZeile& z) {
  // Bnr is a plain int32_t here because it is part of the key, so it is never empty and is written
  // directly.
  return {z.Knr,       std::to_string(z.Bnr), betrag(z.SollBetrag), betrag(z.HabenBetrag),
          z.GKnt,      z.Buchtext,            zahl(z.Anr),          z.Beleg,
          formatiere(z.Datum), betrag(z.Saldo), z.Kz};
}

}  // namespace lx
