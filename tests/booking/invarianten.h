// The invariants of consistent books; each broken rule is one text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/buecher.h"

namespace lx::test {

// Collects one text per broken rule and returns an empty vector for consistent books; it only
// reads the ledger, journal and chart.
inline std::vector<std::string> verletzteInvarianten(Buecher& b) {
  std::vector<std::string> f;
  // Keyed by account and posting number, so std::map sorts each account's lines by Bnr, which the
  // running-balance check below relies on; a duplicate key overwrites the earlier line.
  std::map<std::pair<std::string, int32_t>, KontenZeile> hauptbuch;
  Betrag hauptbuchSoll, hauptbuchHaben;
  b.konten().durchlaufe([&](const KontenZeile& z) {
    hauptbuch[{z.Knr, z.Bnr}] = z;
    hauptbuchSoll += wert(z.SollBetrag);
    hauptbuchHaben += wert(z.HabenBetrag);
    return true;
  });

  // Posted lines come first and carry their position; each has exactly its ledger lines.
  size_t erwarteteZeilen = 0;
  // Set at the first line in neither posted state; any posted line found after it is reported.
  bool vorbereitetGesehen = false;
  Betrag journalSoll, journalHaben;
  const int64_t anzahl = b.journal().anzahl();
  b.journal().durchlaufe(1, anzahl, [&](int64_t pos, const JournalZeile& z) {
    const std::string wo = "Zeile " + std::to_string(pos) + ": ";
    // Only these two Ok values count as posted; every other value, empty included, counts as
    // prepared.
    const bool gebucht = z.Ok == kOkGebucht || z.Ok == kOkGesichert;
    if (!gebucht) {
      vorbereitetGesehen = true;
      return true;
    }
    if (vorbereitetGesehen) f.push_back(wo + "gebucht nach einer vorbereiteten Zeile");
    // A missing Bnr never equals the position and is shown as 0.
    if (z.Bnr != pos) f.push_back(wo + "Bnr " + std::to_string(z.Bnr.value_or(0)));
    if (wert(z.SollBetrag) + wert(z.UstSoll) != wert(z.HabenBetrag) + wert(z.UstHaben))
      f.push_back(wo + "Soll und Haben ungleich");
    journalSoll += wert(z.SollBetrag) + wert(z.UstSoll);
    journalHaben += wert(z.HabenBetrag) + wert(z.UstHaben);
    // One ledger line is expected per account, plus one for the VAT account when set: 7200 against
    // 1100 with 2500 expects three.
    std::vector<std::string> konten = {z.SollKnt, z.HabenKnt};
    if (!z.UstKnt.empty()) konten.push_back(z.UstKnt);
    for (const std::string& k : konten)
      if (!hauptbuch.count({k, static_cast<int32_t>(pos)})) f.push_back(wo + "Kontenzeile " + k + " fehlt");
    erwarteteZeilen += konten.size();
    return true;
  });
  // New books have an empty journal until the booking window first opens them.
  if (!vorbereitetGesehen && anzahl > 0) f.push_back("keine vorbereitete Zeile am Ende");
  // Comparing counts also catches ledger lines that no posted journal line names.
  if (erwarteteZeilen != hauptbuch.size())
    f.push_back("Hauptbuch hat " + std::to_string(hauptbuch.size()) + " Zeilen statt " +
                std::to_string(erwarteteZeilen));
  // Journal sums include VAT, so 100 net plus 20 VAT against 120 gross gives 120/120.
  if (journalSoll != journalHaben || journalSoll != hauptbuchSoll || hauptbuchSoll != hauptbuchHaben)
    f.push_back("Summen: Journal " + formatiere(journalSoll, BetragFormat::Einfach) + "/" +
                formatiere(journalHaben, BetragFormat::Einfach) + ", Hauptbuch " +
                formatiere(hauptbuchSoll, BetragFormat::Einfach) + "/" +
                formatiere(hauptbuchHaben, BetragFormat::Einfach));

  // Each ledger line's balance runs on from the line before; the chart holds the newest.
  std::map<std::string, Betrag> lauf;
  for (const auto& [schluessel, z] : hauptbuch) {
    // Runs per account in Bnr order: Soll 100, then Haben 30, gives balances 100 and 70.
    Betrag& s = lauf[schluessel.first];
    s += wert(z.SollBetrag) - wert(z.HabenBetrag);
    if (wert(z.Saldo) != s)
      f.push_back("Kontenzeile " + z.Knr + "/" + std::to_string(z.Bnr) + ": Saldo " +
                  formatiere(z.Saldo, BetragFormat::Einfach) + " statt " + formatiere(s, BetragFormat::Einfach));
  }
  b.kontenplan().durchlaufe([&](const Konto& k) {
    const auto it = lauf.find(k.Knr);
    // An account with no ledger lines must show a zero balance.
    const Betrag soll = it == lauf.end() ? Betrag{} : it->second;
    if (wert(k.Saldo) != soll)
      f.push_back("Konto " + k.Knr + ": Saldo " + formatiere(k.Saldo, BetragFormat::Einfach) + " statt " +
                  formatiere(soll, BetragFormat::Einfach));
    return true;
  });
  return f;
}

}  // namespace lx::test
