// The VAT closing ("UST"): moves the balance of every VAT account onto the VAT payable or the
// input-tax surplus account and books the result against the tax office, as prepared journal
// lines inserted before the current line; the user checks and posts them one by one. The VAT
// return is built on the report page, printed and saved in two files.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>

#include "app/rueckfrage.h"
#include "booking/buchen.h"
#include "booking/ustmeldung.h"
#include "booking/zeilenregeln.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/dateisatz.h"
#include "data/datenbank.h"
#include "data/einstellungen.h"
#include "data/text.h"
#include "data/vorgang.h"
#include "finanzamt/u30.h"

namespace lx {
namespace {

constexpr const char* kTitel = "Ust Abschluß";
// The booking number of a closing line until it is posted.
constexpr int32_t kBnrUstAbschluss = -2;
// The schema under which the closing's flag database is attached to its transaction.
constexpr const char* kFlagSchema = "ustabschluss";

Betrag absolut(Betrag b) { return b < Betrag{} ? -b : b; }

const Konto* findeOhneFall(const std::vector<Konto>& plan, const std::string& knr) {
  for (const Konto& k : plan)
    if (k.Knr == knr) return &k;
  for (const Konto& k : plan)
    if (gleichOhneFall(k.Knr, knr)) return &k;
  return nullptr;
}

}  // namespace

bool Buchen::B_ustClick(const std::function<void(const Berichtsseite&)>& drucke) {
  int monat = 0;
  // The closing lines, the print and the files are one step: one change of several files of the
  // books (vorgang.h). The files are written as new versions beside their places; a small flag
  // database, attached to the transaction of the lines, has its flag set in it, so that after
  // a crash the commit of the lines decides: lines and files together or neither. When the
  // print, a file or the commit fails, the lines are rolled back and the new versions go.
  Verbindung& v = b_.verbindung();
  if (!sqlite3_get_autocommit(v.handle()))
    throw Fehler("Der UST-Abschluss ist nur als eigener Schritt möglich, nicht innerhalb eines anderen.");
  const std::filesystem::path dir = b_.verzeichnis();
  Vorgang vorgang(dir);
  const std::filesystem::path flag = dir / kUstAbschlussStand;
  vorgang.legeEntscheidungAn(flag);
  v.haengeAn(flag, kFlagSchema, "", false);
  bool angehaengt = true;
  const auto haengeAb = [&] {
    if (angehaengt) v.haengeAb(kFlagSchema);
    angehaengt = false;
  };
  U30Datei upload;
  bool erledigt = false;
  try {
    erledigt = arbeitsgang([&] {
      if (!ustAbschluss(monat)) return false;
      if (drucke) drucke(druUst_.seite());
      // The upload file for FinanzOnline, from the lines posted in the period (the closing lines
      // are not posted yet).
      const Datum datum = w_.datumVorgaenger;
      upload = u30Datei(b_.journal(), b_.kontenplan().alle(), ini_,
                        {u30Zeitraum(datum.jahr(), datum.monat(), monatsberechnung(ini_))}, u30Jetzt());
      auto neu = druUst_.dateien(dir, monat);
      if (!upload.xml.empty()) neu.emplace_back(findeDatei(dir, u30Dateiname(monat)), upload.xml);
      for (const auto& [pfad, inhalt] : neu) schreibeDateiAtomar(vorgang.neueFassung(pfad), inhalt);
      synchronisiereVerzeichnis(dir);  // the new versions' names are on the disk before the flag
      v.fuehreAus(std::string("UPDATE ") + kFlagSchema + ".stand SET Fertig = 1");
      b_.protokoll().setzeVorgang("USt-Abschluss", "ustmeldung.txt, ustmeldung" + std::to_string(monat) + ".txt" +
                                                       (upload.xml.empty() ? "" : ", " + u30Dateiname(monat)));
      return true;
    });
    haengeAb();
  } catch (...) {
    try {
      haengeAb();
    } catch (...) {
    }
    vorgang.verwirf();
    throw;
  }
  if (!erledigt) {
    vorgang.verwirf();
    return false;
  }
  vorgang.schliesseAb();  // the lines hold: the new files take their places
  meldungsbox("Beleg für UST-Voranmeldung auch in der Datei \"UstMeldung" + std::to_string(monat) +
              ".txt\" gespeichert");
  std::string text = upload.xml.empty() ? "" : "Die Datei für FinanzOnline ist \"" + u30Dateiname(monat) + "\".";
  for (const std::string& h : upload.hinweise) text += (text.empty() ? "" : "\n") + h;
  meldungsbox(text);
  return true;
}

bool Buchen::ustAbschluss(int& monat) {
  datumVomVorgaenger();
  // Closing lines that were never posted still hold the balances of the last closing: a second
  // closing would move them again and double the tax.
  if (const auto offen = b_.journal().findeBnr(kBnrUstAbschluss)) {
    meldungsbox("UST-Abschluß nicht möglich: Die Abschlußbuchungen des letzten UST-Abschlusses (ab Zeile " +
                std::to_string(*offen) + ") sind noch nicht gebucht. Bitte zuerst buchen oder löschen!");
    return false;
  }
  if (!r_.frage(Frage::UstAbschlussEinfuegen, "UST Abschlußbuchungen einfügen ?")) return false;

  // Settlement accounts and VAT accounts are checked before anything is asked or inserted.
  const std::string zahllastKnt = zahllast(ini_), ueberschussKnt = ueberschuss(ini_),
                    fiamKnt = fiamVerrechnung(ini_);
  for (const std::string* knr : {&zahllastKnt, &ueberschussKnt, &fiamKnt}) {
    if (knr->empty() || !konto(*knr)) {
      meldungsbox("Bitte Zahllast-, Überschuß- und Finanzamtkonto RICHTIG einrichten !");
      return false;
    }
  }
  const std::vector<Konto> plan = b_.kontenplan().alle();
  std::vector<const Konto*> konten;
  Betrag summe;
  for (const std::string& knr : lx::ustKonten(ini_)) {
    const Konto* k = findeOhneFall(plan, knr);
    if (!k) {
      konten.clear();
      break;
    }
    konten.push_back(k);
    summe += wert(k->Saldo);
  }
  if (konten.empty()) {
    meldungsbox("Bitte UST-Konten im Fenster EINSTELLUNGEN richtig einrichten !");
    return false;
  }

  const std::optional<std::string> text = r_.eingabe(Eingabe::Buchungstext, kTitel, "Buchungstext", "Umsatzsteuervoranmeldung ");
  if (!text) return false;
  const std::optional<std::string> beleg = r_.eingabe(Eingabe::Beleg, kTitel, "Belegnummer", "");
  if (!beleg) return false;
  for (const auto& [name, t] : {std::pair{"Buchtext", *text}, std::pair{"Beleg", *beleg}}) {
    if (hatSteuerzeichen(t) || !istUtf8(t)) {
      meldungsbox(hatSteuerzeichen(t) ? steuerzeichenMeldung(name) : keinUtf8Meldung(name));
      return false;
    }
  }
  // The date box has no cancel: cancelling keeps the default.
  const std::string vorgabe = formatiere(w_.datumVorgaenger);
  const std::string datumText = r_.eingabe(Eingabe::Datum, kTitel, "Datum", vorgabe).value_or(vorgabe);
  const std::optional<Datum> datum = parseDatum(datumText);
  if (!datum) {
    meldungsbox("'" + datumText + "' ist kein gültiges Datum");
    return false;
  }
  w_.datumVorgaenger = *datum;
  monat = datum->monat();

  druUst_.beginne(mandant_ ? mandant_() : mandantName(ini_, ""), *text, *beleg, *datum);

  // Each line goes before the current line and becomes the current line, so the lines end up
  // in the reverse order of their making.
  const auto fuegeVorEin = [&](const std::string& soll, const std::string& haben, Betrag betrag) {
    JournalZeile neu;
    neu.Bnr = kBnrUstAbschluss;
    neu.SollKnt = soll;
    neu.HabenKnt = haben;
    neu.SollBetrag = neu.HabenBetrag = betrag;
    neu.Buchtext = *text;
    neu.Beleg = *beleg;
    neu.Datum = *datum;
    normalisiere(neu);
    speichere();
    b_.journal().fuegeEinVor(pos_, neu);
    zeile_ = gespeichert_ = neu;
  };

  const bool ueberschuss = summe > Betrag{};
  const std::string ziel = ueberschuss ? ueberschussKnt : zahllastKnt;
  const bool gegenFinanzamt = ueberschuss && !fiamKnt.empty();
  druUst_.zeile(ustErgebniszeile(gegenFinanzamt, summe));
  // A line of 0,00 could never be posted: a balance of 0 gets no closing line (its account keeps
  // its line in the return), nor does a result of 0.
  if (summe.istNull())
    ;
  else if (gegenFinanzamt)
    fuegeVorEin(fiamKnt, ziel, summe);
  else
    fuegeVorEin(ziel, fiamKnt, absolut(summe));
  druUst_.zeile("");

  int fehlzuordnungen = 0;
  for (const Konto* k : konten) {
    try {
      const UstSatz satz = ustSatz(plan, k->Knr);
      fehlzuordnungen = satz.fehlzuordnungen;
      const Betrag saldo = wert(k->Saldo);
      if (saldo < Betrag{})
        fuegeVorEin(k->Knr, ziel, absolut(saldo));
      else if (!saldo.istNull())
        fuegeVorEin(ziel, k->Knr, saldo);
      druUst_.zeile(ustKontozeile(k->Knr, saldo, satz.satz));
    } catch (const Fehler&) {
      meldungsbox("Fehler bei UST-Berechnung");
    }
  }

  speichere();
  n_.zeigeBnr(static_cast<int32_t>(pos_ - 1));
  n_.journalNeuLesen();
  SollKntExit();
  if (fehlzuordnungen > 0)
    meldungsbox(std::to_string(fehlzuordnungen) +
                " FEHLER bei UST% Zuordnung im Kontoplan (Ust-Konto ungleich UstP oder Ust-Konto unleich UST..) ");
  return true;
}

}  // namespace lx
