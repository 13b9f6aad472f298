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
  // A person reads the text: the identifier plays no part in the boxes.
  bool frage(lx::Frage id, std::string_view text) override;
  lx::Antwort frageMitAbbruch(lx::Frage id, std::string_view text) override;
  lx::Antwort frageJaNein(lx::Frage id, std::string_view text) override;
  std::optional<std::string> eingabe(lx::Eingabe id, std::string_view titel, std::string_view prompt,
                                     std::string_view vorgabe) override;
  std::optional<std::string> passwort(lx::Eingabe id, std::string_view titel, std::string_view prompt) override;

 private:
  QWidget* eltern_;
};

}  // namespace lxq
