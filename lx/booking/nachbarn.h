// What the booking model needs from the other windows and what they must follow. The desktop
// program wires the journal, ledger and chart windows to it; lxcli and tests use the defaults.
#pragma once

#include <optional>
#include <string>

#include "data/saetze.h"

namespace lx {

// Controls of the booking window that operations look at or move the focus to.
enum class Steuerelement {
  Keines,
  JournalPlus,
  JournalEinfuegen,
  SollKnt,
  HabenKnt,
  SollBetrag,
  HabenBetrag,
  Datum,
  Anr,
  Beleg,
  Buchtext,
};

struct BuchenNachbarn {
  virtual ~BuchenNachbarn() = default;

  // The chart window's current account; nullopt: the first account in Knr order, which is where
  // the chart window stands when nothing else has been chosen.
  virtual std::optional<std::string> aktuellesKonto() { return std::nullopt; }
  // The settings window's "strict date" box as it stands; nullopt: read the settings file.
  virtual std::optional<bool> strengesDatum() { return std::nullopt; }

  // Journal window: show the line with this booking number (empty: none).
  virtual void zeigeBnr(const ZahlFeld& /*bnr*/) {}
  // Journal window: re-read its lines (the current line was saved or the journal changed).
  virtual void journalNeuLesen() {}
  // Ledger window: re-read its lines, go to the newest, empty its balance field.
  virtual void hauptbuchNeuLesen() {}
  // Ledger window: its balance check has run (the account choice is emptied).
  virtual void saldenGeprueft() {}
  // Chart window: re-read its accounts (balances changed).
  virtual void kontoplanNeuLesen() {}
  // Chart window: empty its search field.
  virtual void suchwortLeeren() {}
  // The booking window moves the focus to this control.
  virtual void fokus(Steuerelement) {}
};

}  // namespace lx
