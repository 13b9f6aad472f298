// Posting ("&Dn") turns the current line into ledger lines and new chart balances and moves on;
// reversal ("&Up") takes the previous line back. Reversal on the first line is the
// first-booking reset, which empties the ledger and every balance.
#include <algorithm>

#include "app/rueckfrage.h"
#include "booking/buchen.h"
#include "booking/buchungsschutz.h"
#include "booking/zeilenregeln.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/text.h"
#include "views/saldenpruefung.h"

namespace lx {
namespace {

KontenZeile kontenZeile(const JournalZeile& z, const std::string& knr, const std::string& gegen,
                        BetragFeld soll, BetragFeld haben, BetragFeld saldo) {
  KontenZeile k;
  k.Knr = knr;
  k.Bnr = *z.Bnr;
  k.SollBetrag = soll;
  k.HabenBetrag = haben;
  k.GKnt = gegen;
  k.Buchtext = schneide(z.Buchtext, 45);
  k.Anr = z.Anr.value_or(0);
  k.Beleg = z.Beleg;
  k.Datum = z.Datum;
  k.Saldo = saldo;
  return k;
}

// A whole number in decimal digits only ("17"; not "17a", "1.7" or "-3").
std::optional<long long> ganzeZahl(const std::string& b) {
  if (b.empty() || b.size() > 18 || !std::all_of(b.begin(), b.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return std::stoll(b);
}

}  // namespace

bool Buchen::JournalPlusClick() {
  if (!konto(zeile_.SollKnt) || !konto(zeile_.HabenKnt)) {
    SollKntExit();  // says which account is missing
    setzeFokusWunsch(Steuerelement::SollKnt);
    return false;
  }
  return arbeitsgang([this] { return buche(); });
}

bool Buchen::buche() {
  w_.euroAlt = Betrag{};
  SollKntExit();
  speichere();
  if (meldungsFarben(w_.meldung).hintergrund == Farbe::Rot) {
    meldungsbox("Bitte zuerst ROTE Fehlermeldungen beseitigen!");
    return false;
  }
  JournalZeile& z = zeile_;
  // The ledger holds one line per account and booking: a VAT account that is also the SOLL or
  // HABEN account of the line cannot be posted.
  if (!z.UstKnt.empty() && (z.UstKnt == z.SollKnt || z.UstKnt == z.HabenKnt)) {
    meldungsbox("FEHLER: Steuerkonto " + z.UstKnt + " ist zugleich Soll- oder Haben-Konto der Buchung");
    return false;
  }
  const int32_t bnr = static_cast<int32_t>(pos_);
  z.Bnr = bnr;
  Konten& konten = b_.konten();
  if (!konten.mitBnr(bnr).empty()) {
    meldungsbox("Interner Fehler:  AlteBuchung " + std::to_string(bnr));
    konten.loescheBnr(bnr);
  }
  w_.datumVorgaenger = z.Datum.value_or(Datum{});

  Kontenplan& plan = b_.kontenplan();
  const auto bucheKonto = [&](const std::string& knr, const BetragFeld& saldo) {
    std::optional<Konto> k = plan.finde(knr);
    if (!k) throw Fehler("Das Konto \"" + knr + "\" fehlt im Kontenplan; die Buchung wurde nicht geschrieben.");
    k->Saldo = saldo;
    k->LastAnr = z.Anr.value_or(0);
    plan.aendern(knr, *k);
  };
  konten.einfuegen(kontenZeile(z, z.SollKnt, z.HabenKnt, z.SollBetrag, std::nullopt, z.SollSaldo2));
  bucheKonto(z.SollKnt, z.SollSaldo2);
  konten.einfuegen(kontenZeile(z, z.HabenKnt, z.SollKnt, std::nullopt, z.HabenBetrag, z.HabenSaldo2));
  bucheKonto(z.HabenKnt, z.HabenSaldo2);
  if (!z.UstKnt.empty()) {
    const std::string ea = istEA(typVon(konto(z.SollKnt))) ? z.SollKnt : z.HabenKnt;
    konten.einfuegen(kontenZeile(z, z.UstKnt, ea, wert(z.UstSoll), wert(z.UstHaben), z.UstSaldo2));
    bucheKonto(z.UstKnt, z.UstSaldo2);
  }
  z.Ok = kOkGebucht;

  // Document reference: a higher number becomes the new highest; anything else is kept as text.
  const std::string& beleg = zeile_.Beleg;
  const auto zahl = ganzeZahl(beleg);
  if (zahl && *zahl > w_.BelegNR)
    w_.BelegNR = static_cast<int>(std::min<long long>(*zahl, INT32_MAX));
  else
    w_.BelegTX = schneide(beleg, 20);

  if (pos_ < b_.journal().anzahl()) {
    gehe(pos_ + 1);
  } else if (!fuegeEin(false)) {  // the new line at the end becomes the current line
    throw Fehler("Am Ende des Journals konnte keine neue Zeile angehängt werden.");
  }
  zeile_.Ok = kOkVorbereitet;
  speichere();
  w_.BelegALT = zeile_.Beleg;
  SollKntExit();
  n_.zeigeBnr(zeile_.Bnr);
  n_.hauptbuchNeuLesen();
  if (typVon(konto(zeile_.SollKnt)) == 'B') w_.AnrNr = zeile_.Anr.value_or(0);
  setzeFokusWunsch(Steuerelement::SollKnt);  // the next booking starts with its SOLL account
  return true;
}

bool Buchen::JournalMinusClick() {
  return arbeitsgang([this] { return storniere(); });
}

void Buchen::stelleSaldoWiederHer(const std::string& knr) {
  std::optional<Konto> k = b_.kontenplan().finde(knr);
  if (!k) return;
  if (const auto letzte = b_.konten().letzte(knr)) {
    k->Saldo = letzte->Saldo;
    k->LastAnr = letzte->Anr;
  } else {
    k->Saldo.reset();
    k->LastAnr.reset();
  }
  b_.kontenplan().aendern(knr, *k);
}

bool Buchen::storniere() {
  w_.euroAlt = Betrag{};
  // Ledger lines left with the current line's number belong to no posted line. Lines with a
  // lower number belong to a posted line before it (a line that moved down when a line was
  // inserted above it keeps its old number) and stay.
  if (zeile_.Bnr && *zeile_.Bnr >= pos_) b_.konten().loescheBnr(*zeile_.Bnr);

  const int64_t kamVon = pos_;
  if (pos_ > 1) gehe(pos_ - 1);
  w_.datumVorgaenger = zeile_.Datum.value_or(Datum{});
  if (kamVon == 1) return ersteBuchungZuruecksetzen();
  if (zeile_.Ok == kOkGesichert) {
    meldungsbox("Buchung ist abgeschlossen!");
    gehe(kamVon);
    return false;
  }

  const JournalZeile& z = zeile_;
  if (z.Bnr) b_.konten().loescheBnr(*z.Bnr);
  stelleSaldoWiederHer(z.SollKnt);
  stelleSaldoWiederHer(z.HabenKnt);
  if (!z.UstKnt.empty()) stelleSaldoWiederHer(z.UstKnt);
  w_.BelegALT = z.Beleg;
  zeile_.Ok = kOkVorbereitet;
  speichere();
  SollKntExit();
  n_.zeigeBnr(zeile_.Bnr);
  n_.hauptbuchNeuLesen();
  return true;
}

bool Buchen::ersteBuchungZuruecksetzen() {
  // The reset is for books that were never posted. On the first line no posted line stands
  // before the current one, so every ledger line left is one that the journal does not explain:
  // the ledger belongs to other books or lost its journal, and wiping it would lose it for good.
  if (b_.konten().anzahl() > 0) {
    meldungsbox(kKonsistenzFehler);
    meldungsbox("1.BUCHUNG: Das Hauptbuch enthält Buchungen, die im Journal nicht gebucht sind. "
                "Salden und Hauptbuch bleiben unverändert.");
    return false;
  }
  meldungsbox("1.BUCHUNG: Salden, Journal und Konten werden gelöscht.");
  w_.BelegNR = 1;
  w_.BelegTX.clear();
  w_.BelegALT.clear();
  pruefeSalden(b_);
  meldungsbox(kSaldenpruefungAbgeschlossen);
  n_.saldenGeprueft();
  n_.suchwortLeeren();
  // Every account back to no balance, from the last to the first; an account without a number
  // (the placeholder of an emptied chart) ends the walk.
  std::vector<Konto> alle = b_.kontenplan().alle();
  for (auto k = alle.rbegin(); k != alle.rend() && !k->Knr.empty(); ++k) {
    const std::string knr = k->Knr;
    k->Saldo.reset();
    k->LastAnr.reset();
    k->Seite.reset();
    b_.kontenplan().aendern(knr, *k);
  }
  b_.konten().leeren();
  SollKntExit();  // the balances after the booking start again from nothing
  setzeFokusWunsch(Steuerelement::SollBetrag);
  n_.kontoplanNeuLesen();
  n_.hauptbuchNeuLesen();
  meldungsbox("Kontoplansalden und Hauptbuch sind gelöscht");
  return true;
}

}  // namespace lx
