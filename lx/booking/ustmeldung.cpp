/*
 * Builds the VAT return as lines on a report page and turns that page into file content.
 * UstMeldung owns its page behind a pointer: beginne clears the page and writes the header, then
 * the caller adds the lines formed by ustKontozeile and ustErgebniszeile through zeile. dateien
 * renders the page once through ustMeldungDateitext and pairs that one content with two file
 * paths. ustSatz works apart from the page: it reads the chart for a VAT account's rate and counts
 * the accounts whose name-coded rate disagrees with their UstP.
 */
#include "booking/ustmeldung.h"

#include "data/dateien.h"
#include "data/text.h"
#include "report/berichtsseite.h"

namespace lx {
namespace {

// Sixteen blanks put in front of every non-empty line, so that all the text of the return starts
// in one column.
const std::string kEinzug(16, ' ');

// The rate that a VAT account number carries in its 4th and 5th characters, both digits
// ("UST20" -> 20); nullopt when they are not two digits.
std::optional<int> satzImNamen(const std::string& knr) {
  std::vector<std::string> zeichen;
  for (size_t i = 0; i < knr.size() && zeichen.size() < 5; ++i) {
    // A byte not of the form 10xxxxxx starts a new character and continuation bytes join the last
    // one, so a multi-byte letter counts once and positions 4 and 5 are characters, not bytes.
    if ((static_cast<unsigned char>(knr[i]) & 0xC0) != 0x80) zeichen.emplace_back();
    // Continuation bytes before any start byte belong to no character and are dropped.
    if (!zeichen.empty()) zeichen.back() += knr[i];
  }
  if (zeichen.size() < 5) return std::nullopt;
  const std::string& z = zeichen[3];
  const std::string& e = zeichen[4];
  // A multi-byte character (size above 1) or a non-digit gives nullopt: "UST2A" gives none,
  // "UST07" gives 7.
  if (z.size() != 1 || e.size() != 1 || z[0] < '0' || z[0] > '9' || e[0] < '0' || e[0] > '9') return std::nullopt;
  return (z[0] - '0') * 10 + (e[0] - '0');
}

}  // namespace

UstMeldung::UstMeldung() : seite_(std::make_unique<Berichtsseite>("Courier New", 10)) {
  seite_->setzeJobTitel(kUstMeldungTitel);
}
UstMeldung::~UstMeldung() = default;
// The copy gets its own page, so the two returns never write into one page.
UstMeldung::UstMeldung(const UstMeldung& andere) : seite_(std::make_unique<Berichtsseite>(*andere.seite_)) {}
// Copies into the existing page; every constructor creates one, so seite_ is not null here.
UstMeldung& UstMeldung::operator=(const UstMeldung& andere) {
  *seite_ = *andere.seite_;
  return *this;
}

void UstMeldung::zeile(std::string text) { seite_->zeile(std::move(text)); }

std::string UstMeldung::text() const { return seite_->text(); }

void UstMeldung::beginne(const std::string& mandant, const std::string& buchungstext, const std::string& beleg,
                         Datum datum) {
  Berichtsseite& s = *seite_;
  s.leeren();
  // Each closing's return keeps its own PDF: "Ust Voranmeldung 2027-03".
  s.setzeDateiname(std::string(kUstMeldungTitel) + " " + std::to_string(datum.jahr()) + "-" +
                   (datum.monat() < 10 ? "0" : "") + std::to_string(datum.monat()));
  s.zeile(kEinzug + "U M S A T Z S T E U E R   V O R A N M E L D U N G");
  s.zeile("");
  s.zeile(kEinzug + "Mandant      : " + mandant);
  s.zeile(kEinzug + "Buchungstext : " + buchungstext);
  s.zeile(kEinzug + "Belegnummer  : " + beleg);
  s.zeile(kEinzug + "Datum        : " + formatiere(datum));
  s.zeile("");
}

std::string ustErgebniszeile(bool ueberschuss, Betrag summe) {
  return kEinzug + (ueberschuss ? "Überschuß    : " : "Vorauszahlung(-): ") +
         formatiere(summe, BetragFormat::Tausender);
}

std::string ustKontozeile(const std::string& knr, Betrag saldo, std::optional<Steuersatz> satz) {
  // Without a rate, or with a zero rate, no base can be divided out, so only the balance is shown.
  if (!satz || satz->istNull()) return kEinzug + knr + " =  . . . . . . . . . . " + formatiere(saldo, BetragFormat::Allgemein);
  // balance / (rate / 100), with the rate in hundredths of a percent
  const Betrag basis = *anteil(saldo, 100 * Steuersatz::kProProzent, satz->hundertstel());
  return kEinzug + knr + " = " + formatiere(basis, BetragFormat::Allgemein) +
         (saldo < Betrag{} ? "   -->    " : "    -+>    ") + formatiere(saldo, BetragFormat::Tausender);
}

UstSatz ustSatz(const std::vector<Konto>& kontenplan, const std::string& ustKonto) {
  UstSatz e;
  size_t ab = 0;
  while (ab < kontenplan.size() && kontenplan[ab].UstKnt != ustKonto) ++ab;
  const bool benannt = ab < kontenplan.size();
  if (benannt) e.satz = kontenplan[ab].UstP.value_or(0);
  else ab = 0;
  for (size_t i = ab; i < kontenplan.size(); ++i) {
    const Konto& k = kontenplan[i];
    const Steuersatz ustP = k.UstP.value_or(0);
    // A later account naming the same VAT account with a different UstP clears the rate, and once
    // it is cleared it stays cleared.
    if (benannt && k.UstKnt == ustKonto && e.satz && ustP != *e.satz) e.satz.reset();
    // Only whole rates are compared: UstKnt "UST20" with UstP 19 adds one, while UstP 4,9 is never
    // counted.
    if (const auto imNamen = satzImNamen(k.UstKnt); imNamen && ustP.istGanz() && *imNamen != ustP.ganzeProzent())
      ++e.fehlzuordnungen;
  }
  if (e.satz && e.satz->istNull()) e.satz.reset();
  return e;
}

std::string ustMeldungDateitext(const Berichtsseite& s) {
  std::string text;
  // Every line ends with CR LF, the last one included.
  for (const Berichtszeile& z : s.zeilen()) text += z.text + "\r\n";
  return nachCp1252(text);
}

std::string ustMeldungDateiname(int monat) { return "ustmeldung" + std::to_string(monat) + ".txt"; }

std::vector<std::pair<std::filesystem::path, std::string>> UstMeldung::dateien(const std::filesystem::path& verzeichnis,
                                                                                int monat) const {
  const std::string inhalt = ustMeldungDateitext(*seite_);
  std::vector<std::pair<std::filesystem::path, std::string>> d;
  // The same content goes under the fixed name and under the month's name, e.g. month 3 gives
  // "ustmeldung3.txt".
  for (const std::string& name : {std::string("ustmeldung.txt"), ustMeldungDateiname(monat)})
    d.emplace_back(findeDatei(verzeichnis, name), inhalt);
  return d;
}

}  // namespace lx
