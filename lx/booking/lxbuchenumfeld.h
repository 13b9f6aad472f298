// What the booking window needs of the journal, ledger and chart, and the neighbour calls
// through which their windows follow the booking model. Kept in a unit of its own: the views
// bring the report pages with them, whose colour type must not meet the booking colours.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "booking/nachbarn.h"
#include "data/saetze.h"
#include "views/lxnachbardienste.h"

namespace lx {
class Arbeitsplatz;
}

namespace lxq {

class Ansichtenhalter;

// The neighbour services the booking window uses, wired by the main window.
struct Buchennachbarn {
  Journalanzeige& journal;
  Hauptbuchanzeige& hauptbuch;
  Kontoplansuche& kontoplan;
};

namespace umfeld {

// The calls of the booking model: the journal, ledger and chart follow through the events of
// the workplace and the neighbour services; focus requests go to fokus.
std::unique_ptr<lx::BuchenNachbarn> nachbarn(lx::Arbeitsplatz& ap, Ansichtenhalter& halter, const Buchennachbarn& n,
                                             std::function<void(lx::Steuerelement)> fokus);
// The journal's searches ask whether the HABEN account field has the focus.
void habenKontoHatFokus(Ansichtenhalter& halter, std::function<bool()> f);

// The chart's cursor: the accounts in Knr order.
int64_t kontenAnzahl(Ansichtenhalter& halter);
lx::Konto konto(Ansichtenhalter& halter, int64_t zeile);
int64_t aktuelleKontozeile(Ansichtenhalter& halter);
void geheZuKonto(Ansichtenhalter& halter, int64_t zeile);

// The ledger's selected line, if any.
std::optional<lx::KontenZeile> hauptbuchzeile(Ansichtenhalter& halter);
// The ledger window in normal size, following the chart again, on the SOLL account of the
// line, or on its HABEN account when the chart's search word already holds the SOLL account.
void wechsleHauptbuch(const Buchennachbarn& n, const std::string& soll, const std::string& haben);

// The Ok of the journal's current line, if it stands on one.
std::optional<std::string> journalOk(Ansichtenhalter& halter);

}  // namespace umfeld
}  // namespace lxq
