#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;

// Finds the database engine library and asks it to initialise itself. The library
// is loaded at run time, so a missing or broken engine is a result, not a crash.
class MotorPruefung {
public:
  // Candidates are tried in order; the first one that loads is the engine.
  // Entries with a slash are file paths, bare names go through the system's
  // library search.
  explicit MotorPruefung(QStringList kandidaten = standardKandidaten());

  // The program's own directory first, then the system's library search.
  static QStringList standardKandidaten();

  // True when the engine initialises and is the encrypting build.
  bool istInstalliert() const;

  const QStringList& kandidaten() const { return kandidaten_; }

private:
  QStringList kandidaten_;
};

class T_Form2 : public QWidget {
  Q_OBJECT

public:
  explicit T_Form2(QStringList kandidaten = MotorPruefung::standardKandidaten(),
                   QWidget* parent = nullptr);

  QLabel* Label1;  // "SQLCipher ist " + result word
  QLabel* Label2;  // heading

protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  void FormActivate();

  MotorPruefung pruefung_;
};
