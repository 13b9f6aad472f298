// What the booking window needs of the journal, ledger and chart windows, and the neighbour
// calls through which they follow the booking model. Kept in a unit of its own: the views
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

class T_Talpo;

namespace lxq::umfeld {

// The calls of the booking model, carried out on the windows; focus requests go to fokus.
std::unique_ptr<lx::BuchenNachbarn> nachbarn(T_Talpo& talpo, std::function<void(lx::Steuerelement)> fokus);
// The journal's searches ask whether the HABEN account field has the focus.
void habenKontoHatFokus(T_Talpo& talpo, std::function<bool()> f);

// The chart window's cursor: the accounts in Knr order.
int64_t kontenAnzahl();
lx::Konto konto(int64_t zeile);
int64_t aktuelleKontozeile();
void geheZuKonto(T_Talpo& talpo, int64_t zeile);

// The ledger window's selected line, if any.
std::optional<lx::KontenZeile> hauptbuchzeile();
// The ledger window in normal size, following the chart again, on the SOLL account of the
// line, or on its HABEN account when the chart's search word already holds the SOLL account.
void wechsleHauptbuch(const std::string& soll, const std::string& haben);

// The Ok of the journal window's current line, if it shows one.
std::optional<std::string> journalOk();

// The journal window's search text; suchen: search it from the newest line.
void journalSuche(const QString& begriff, bool suchen);

}  // namespace lxq::umfeld
