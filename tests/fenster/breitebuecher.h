// Books that make every print as wide and as long as the tables allow: names, booking texts and
// document references at their full length, amounts that need more digits than their column,
// a long client name and enough postings for several pages. Posted through the booking model,
// so that journal, ledger and balances agree. At the end a VAT closing has been prepared; its
// return is what the closing printed.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "app/rueckfrage.h"
#include "booking/buchen.h"
#include "booking/ustmeldung.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "report/berichtsseite.h"
#include "views/musterbuecher.h"

namespace lx::test {

inline constexpr const char* kBreiterMandant = "Muster Handels- und Beratungsgesellschaft m.b.H. & Co KG";

// Returns the VAT return page of the closing.
inline Berichtsseite legeBreiteBuecherAn(const std::filesystem::path& dir, int buchungen = 90) {
  legeMusterbuecherAn(dir);
  IniDatei ini(dir);
  setzeMandantName(ini, kBreiterMandant);
  setzeStrengesDatum(ini, false);
  setzeUstKonten(ini, {"2500", "2510", "3500"});
  setzeZahllast(ini, "3520");
  setzeUeberschuss(ini, "2520");
  setzeFiamVerrechnung(ini, "3600");
  Buecher b(dir, tabellenpasswort(ini));
  {
    Buecher::Transaktion t(b);
    const auto konto = [&](const char* knr, const char* typ, std::string name, const char* ust, int ustp,
                           const char* gruppe) {
      Konto k;
      k.Knr = knr;
      k.Typ = typ;
      k.Name = std::move(name);
      k.UstKnt = ust;
      if (ustp) k.UstP = static_cast<int16_t>(ustp);
      k.Gruppe = gruppe;
      k.Budget = Betrag::ausCent(999999999999);
      b.kontenplan().einfuegen(k);
    };
    // Ten-character account numbers and sixty-character names.
    konto("7700AUFWND", "A", "Büromaterial, Fachliteratur, Porto und sonstiger Bürobedarf Ö", "2500", 20, "A2Ü9");
    konto("4400ERLOES", "E", "Erlöse aus Beratung, Schulung und Vermittlung im Inland ÄÖÜß", "3500", 20, "E1Ü9");
    konto("2800GIROKO", "B", "Girokonto bei der Raiffeisenlandesbank Niederösterreich-Wien", "", 0, "B1Ü9");
    for (const char* knr : {"3520", "2520", "3600"}) konto(knr, "U", std::string("Verrechnung ") + knr, "", 0, "U1");
    t.bestaetige();
  }
  SkriptRueckfrage r;
  r.eingaben = {std::string("Umsatzsteuervoranmeldung für das erste Quartal 2026 samt Nachtrag"),
                std::string("UVA-2026"), std::string("31.03.2026")};
  r.antworten = {Antwort::Ja};
  BuchenNachbarn n;
  Buchen m(b, ini, r, n);
  m.setzeHeute([] { return *Datum::aus(2026, 2, 20); });
  m.FormCreate();
  const std::string text50 = "Beratungshonorar Müller & Söhne GmbH, Projekt Ä-Ü";  // 50 characters
  for (int i = 0; i < buchungen; ++i) {
    JournalZeile& z = m.zeile();
    const bool einnahme = i % 3 == 1;
    // Every tenth amount needs more digits than its column holds.
    const Betrag brutto = Betrag::ausCent(i % 10 == 9 ? 999999999999 : 123456 + 98765 * i);
    m.setzeFokus(Steuerelement::SollKnt);
    z.SollKnt = einnahme ? "2800GIROKO" : "7700AUFWND";
    m.SollKntExit();
    m.setzeFokus(Steuerelement::HabenKnt);
    z.HabenKnt = einnahme ? "4400ERLOES" : "2800GIROKO";
    m.SollKntExit();
    if (einnahme) {
      m.setzeFokus(Steuerelement::SollBetrag);
      z.SollBetrag = brutto;
      m.SollBetragExit();
    } else {
      m.setzeFokus(Steuerelement::HabenBetrag);
      z.HabenBetrag = brutto;
      m.HabenBetragExit();
    }
    m.setzeFokus(Steuerelement::Datum);
    z.Datum = *Datum::aus(2026, 2, 20) + i / 3;
    m.SollKntExit();
    m.setzeFokus(Steuerelement::Anr);
    z.Anr = static_cast<int16_t>(30000 + i);
    m.SollKntExit();
    m.setzeFokus(Steuerelement::Beleg);
    z.Beleg = "RE-" + std::to_string(10000 + i);
    m.SollKntExit();
    m.setzeFokus(Steuerelement::Buchtext);
    z.Buchtext = text50;
    m.SollKntExit();
    m.setzeFokus(Steuerelement::JournalPlus);
    if (!m.JournalPlusClick())
      throw std::runtime_error("Buchung " + std::to_string(i) + " abgewiesen: " + m.werte().meldung);
  }
  Berichtsseite ust("Courier New", 10);
  if (!m.B_ustClick([&](const Berichtsseite& s) { ust = s; })) {
    std::string texte;
    for (const auto& e : r.protokoll) texte += " | " + e.text;
    throw std::runtime_error("UST-Abschluss abgewiesen" + texte);
  }
  m.FormDestroy();
  return ust;
}

}  // namespace lx::test
