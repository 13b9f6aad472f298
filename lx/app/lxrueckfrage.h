// The conversation interface of the core answered with Qt's message and input boxes.
#pragma once

#include "app/rueckfrage.h"

class QWidget;

namespace lxq {

class QtRueckfrage : public lx::Rueckfrage {
 public:
  explicit QtRueckfrage(QWidget* eltern = nullptr) : eltern_(eltern) {}
  void setzeEltern(QWidget* eltern) { eltern_ = eltern; }

  void meldung(std::string_view text) override;
  bool frage(std::string_view text) override;
  lx::Antwort frageMitAbbruch(std::string_view text) override;
  lx::Antwort frageJaNein(std::string_view text) override;
  std::optional<std::string> eingabe(std::string_view titel, std::string_view prompt,
                                     std::string_view vorgabe) override;
  std::optional<std::string> passwort(std::string_view titel, std::string_view prompt) override;

 private:
  QWidget* eltern_;
};

}  // namespace lxq
