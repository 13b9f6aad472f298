#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>
#include <tuple>

#include "app/arbeitsplatz.h"
#include "app/lxinfo.h"
#include "app/lxinit.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "data/text.h"
#include "fenstertest.h"
#include "views/ansichten.h"
#include "views/lxansichten.h"

namespace lx::test {
namespace {
using Art = SkriptRueckfrage::Eintrag::Art;

QStringList liste(const QListWidget* l) {
  QStringList aus;
  for (int i = 0; i < l->count(); ++i) aus << l->item(i)->text();
  return aus;
}

// Leaving the settings window for the info window, and coming back.
void verlassen(T_Talpo& t) { t.bringeNachVorn(_Info); }
void betreten(T_Talpo& t) { t.bringeNachVorn(_init); }

TEST(Einstellungsfenster, LadenAusDerDatei) {
  Fensterumgebung u;
  EXPECT_EQ(liste(_init->ListBoxUst), (QStringList{"2500", "2510", "3500", "3510"}));
  EXPECT_EQ(_init->Zahllast->text(), "35USTZALA");
  EXPECT_EQ(_init->Ueberschuss->text(), "25USTÜBER");
  EXPECT_EQ(_init->Fiam->text(), "37FIAM");
  EXPECT_EQ(_init->EuroKurs->text(), "13,7603");
  EXPECT_EQ(_init->mandant->text(), "Muster Handel e.U.");
  EXPECT_TRUE(_init->autoinsert->isChecked());
  EXPECT_FALSE(_init->monatsberechnung->isChecked());
  EXPECT_TRUE(_init->strengesDatum->isChecked());
  EXPECT_EQ(_init->UstkontoNeu->text(), "USTKONTONEU");
  EXPECT_EQ(_init->programmpfad(), "");

  // Every activation reads the file again.
  IniDatei ini(u.dir);
  ini.schreibeText("Mandant", "Name", "Anders KG");
  ini.schreibeFlag("Einstellungen", "Monatsberechnung", true);
  ini.schreibeText("Einstellungen", "Programmpfad", std::string(120, 'p'));
  betreten(*u.talpo);
  EXPECT_EQ(_init->mandant->text(), "Anders KG");
  EXPECT_EQ(_init->programmpfad(), std::string(100, 'p'));
}

TEST(Einstellungsfenster, SpeichernBeimVerlassen) {
  Fensterumgebung u;
  T_Talpo& t = *u.talpo;
  betreten(t);
  _init->mandant->setText(QStringLiteral("Müller & Söhne"));
  _init->Zahllast->clear();
  QTest::keyClicks(_init->Zahllast, "35zahlabcdefg");
  _init->EuroKurs->setText(QStringLiteral("1,5"));
  _init->monatsberechnung->setChecked(true);
  _init->autoinsert->setChecked(false);
  EXPECT_EQ(_init->Zahllast->text(), "35ZAHLABCD");  // upper case, at most 10 characters
  // "Einfügen" with the untouched text, a duplicate and an empty field; "Löschen" only with a selection.
  _init->Button2->click();
  EXPECT_EQ(_init->UstkontoNeu->text(), "");
  _init->Button2->click();  // empty: nothing
  QTest::keyClicks(_init->UstkontoNeu, "2500");
  _init->Button2->click();
  _init->ListBoxUst->setCurrentRow(1);
  _init->ListBoxUst->clearSelection();
  _init->Button3->click();
  EXPECT_EQ(liste(_init->ListBoxUst), (QStringList{"2500", "2510", "3500", "3510", "USTKONTONEU", "2500"}));
  _init->ListBoxUst->setCurrentRow(1);
  _init->Button3->click();
  EXPECT_EQ(liste(_init->ListBoxUst), (QStringList{"2500", "3500", "3510", "USTKONTONEU", "2500"}));

  const int64_t eintraegeVorher = t.buecher().protokoll().anzahl();
  verlassen(t);
  const IniDatei ini(u.dir);
  EXPECT_EQ(mandantName(ini), "Müller & Söhne");
  EXPECT_EQ(zahllast(ini), "35ZAHLABCD");
  EXPECT_EQ(euroKurs(ini), "1,5");
  EXPECT_TRUE(monatsberechnung(ini));
  EXPECT_FALSE(autoinsert(ini));
  EXPECT_EQ(ustKonten(ini), (std::vector<std::string>{"2500", "3500", "3510", "USTKONTONEU"}));
  EXPECT_FALSE(ini.lies("Einstellungen", "Programmpfad"));  // no default written that nobody set
  // One entry in the change log for what changes results (not the name, not the flags), with old
  // and new values.
  EXPECT_EQ(t.buecher().protokoll().anzahl(), eintraegeVorher + 1);
  ProtokollEintrag letzter;
  t.buecher().protokoll().durchlaufe([&](const ProtokollEintrag& e) {
    letzter = e;
    return true;
  });
  EXPECT_EQ(letzter.vorgang, "Einstellung geändert");
  std::vector<std::string> geaendert;
  for (const ProtokollZeile& z : letzter.zeilen) geaendert.push_back(z.alt + " -> " + z.neu);
  EXPECT_EQ(geaendert, (std::vector<std::string>{"EuroKurs=13,7603 -> EuroKurs=1,5",
                                                 "Zahllast=35USTZALA -> Zahllast=35ZAHLABCD",
                                                 "UstKonten=2500, 2510, 3500, 3510 -> UstKonten=2500, 3500, 3510, USTKONTONEU"}));
  // The list keeps both entries until it is read again.
  EXPECT_EQ(_init->ListBoxUst->count(), 5);
  betreten(t);
  EXPECT_EQ(_init->ListBoxUst->count(), 4);

  // An empty list leaves the section without keys.
  _init->ListBoxUst->clear();
  verlassen(t);
  EXPECT_TRUE(ustKonten(IniDatei(u.dir)).empty());
}

TEST(Einstellungsfenster, DruckkoepfeNehmenDenGetipptenMandantVorDemSpeichern) {
  Fensterumgebung u;
  betreten(*u.talpo);
  _init->mandant->setText(QStringLiteral("Müller & Söhne"));
  // The settings window is still the active one: nothing is saved yet.
  ASSERT_EQ(mandantName(IniDatei(u.dir)), "Muster Handel e.U.");
  Ansichten& a = lxq::ansichten(*u.talpo);
  EXPECT_EQ(a.druckeJournal(0, druckzeitJetzt()).zeilen().front().text, "Müller & Söhne   -   JOURNAL");
  _init->mandant->clear();
  EXPECT_EQ(a.druckeJournal(0, druckzeitJetzt()).zeilen().front().text, "   -   JOURNAL");
}

// The settings source of the workplace answers with each control of the settings window as it
// stands while the window exists, and with the settings file once the window is gone.
TEST(Einstellungsfenster, EinstellungsquelleFolgtDenFeldernUndNachDemFensterDerDatei) {
  Fensterumgebung u;
  const Einstellungsquelle& q = u.talpo->arbeitsplatz().einstellungen();
  betreten(*u.talpo);
  _init->mandant->setText(QStringLiteral("Ungespeichert OG"));
  _init->strengesDatum->setChecked(false);
  _init->autoinsert->setChecked(false);
  _init->monatsberechnung->setChecked(true);
  _init->EuroKurs->setText(QStringLiteral("2,5"));
  _init->ListBoxUst->clear();
  _init->ListBoxUst->addItem(QStringLiteral("2505"));
  ASSERT_EQ(mandantName(IniDatei(u.dir)), "Muster Handel e.U.");  // nothing saved yet
  const auto stand = [&] {
    return std::tuple(q.mandant(), q.strengesDatum(), q.autoinsert(), q.monatsberechnung(), q.euroKurs(), q.ustKonten(),
                      q.programmpfad());
  };
  const auto fenster = std::tuple(std::string("Ungespeichert OG"), false, false, true, std::string("2,5"),
                                  std::vector<std::string>{"2505"}, _init->programmpfad());
  EXPECT_EQ(stand(), fenster);

  verlassen(*u.talpo);  // saved
  delete _init;
  ASSERT_EQ(_init, nullptr);
  EXPECT_EQ(stand(), fenster);
  IniDatei ini(u.dir);
  setzeMandantName(ini, "Aus der Datei KG");
  EXPECT_EQ(q.mandant(), "Aus der Datei KG");
  EXPECT_EQ(lxq::ansichten(*u.talpo).druckeJournal(0, druckzeitJetzt()).zeilen().front().text,
            "Aus der Datei KG   -   JOURNAL");
}

// The tax number of the FinanzOnline file and the field of the VAT return each account feeds:
// typed key by key into the window, saved when the window is left; a text that is no field of
// the form is refused with a message and not saved.
TEST(Einstellungsfenster, SteuernummerUndKennzahlenU30) {
  Fensterumgebung u;
  T_Talpo& t = *u.talpo;
  betreten(t);
  QTableWidget* k = _init->Kennzahlen;
  const auto spalte = [&](int s) {
    QStringList aus;
    for (int i = 0; i < k->rowCount(); ++i) aus << k->item(i, s)->text();
    return aus;
  };
  EXPECT_EQ(spalte(0), (QStringList{"2500", "2510", "3500", "3510", "4100"}));
  EXPECT_EQ(spalte(1), (QStringList{"060", "060", "022", "029", ""}));
  EXPECT_EQ(k->item(4, 2)->text(), "keine (Erlöse ohne Umsatzsteuer)");
  EXPECT_EQ(k->item(2, 2)->text(), "022 (Umsatzsteuer 20 %)");

  QTest::keyClicks(_init->Steuernummer, "12-345/6789");
  const auto tippe = [&](int zeile, const char* text) {
    k->setFocus();
    k->setCurrentCell(zeile, 1);
    QTest::keyClick(k, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->parentWidget(), k->viewport());
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the editor goes
  };
  tippe(4, "019");
  tippe(0, "999");
  verlassen(t);
  const IniDatei ini(u.dir);
  EXPECT_EQ(steuernummer(ini), "12-345/6789");
  EXPECT_EQ(u30Kennzahlen(ini), (std::vector<IniEintrag>{{"4100", "019"}}));
  EXPECT_EQ(u.r.texte(Art::Meldung),
            (std::vector<std::string>{"\"999\" ist keine Kennzahl der Umsatzsteuervoranmeldung, die ein Konto füllen "
                                      "kann (z. B. 022, 029, 006, 124, 019, 060); für 2500 bleibt \"060\"."}));
  betreten(t);
  EXPECT_EQ(spalte(1), (QStringList{"060", "060", "022", "029", "019"}));
  EXPECT_EQ(_init->Steuernummer->text(), "12-345/6789");
  _init->grab().save(QString::fromStdString((std::filesystem::temp_directory_path() / "lx_einstellungen_u30.png").string()));
}

// A client name pasted with a vertical tab was written as it came, and from then on every start,
// every lxcli verb and the restore stopped on "keine Textdatei".
TEST(Einstellungsfenster, EingefuegteSteuerzeichenWerdenNichtGespeichert) {
  Fensterumgebung u;
  T_Talpo& t = *u.talpo;
  betreten(t);
  const std::string vorher = leseDatei(IniDatei(u.dir).pfad());
  QApplication::clipboard()->setText(QStringLiteral("Neu\vName"));
  _init->mandant->setFocus();
  _init->mandant->selectAll();
  QTest::keyClick(_init->mandant, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(_init->Zahllast, Qt::Key_End);
  QTest::keyClicks(_init->Zahllast, "X");
  ASSERT_EQ(_init->mandant->text(), QStringLiteral("Neu\vName"));  // the field takes what is pasted
  verlassen(t);
  EXPECT_EQ(u.r.texte(Art::Meldung),
            std::vector<std::string>{steuerzeichenMeldung("Mandant") + " Die Einstellungen bleiben unverändert."});
  EXPECT_EQ(leseDatei(IniDatei(u.dir).pfad()), vorher);  // none of the window's values, not only the name
  // Corrected, everything is stored.
  betreten(t);
  _init->mandant->setText(QStringLiteral("Neu Name"));
  verlassen(t);
  EXPECT_EQ(mandantName(IniDatei(u.dir)), "Neu Name");
}

TEST(Einstellungsfenster, PasswoerterAendernOhneSieZuZeigen) {
  Fensterumgebung u;
  u.r.eingaben = {"WOLKENBAU", "Regen", "Regen", "tomek", "Neu 1", "Neu 1"};
  _init->SchutzpasswortBtn->click();
  _init->TabellenpasswortBtn->click();
  EXPECT_EQ(u.r.texte(Art::Meldung),
            (std::vector<std::string>{"Das Schutzpasswort ist geändert.",
                                      "Das Tabellenpasswort ist geändert; alle Tabellen sind neu verschlüsselt."}));
  const IniDatei ini(u.dir);
  EXPECT_TRUE(pruefeSchutzpasswort(ini, "Regen"));
  EXPECT_EQ(tabellenpasswort(ini), "Neu 1");
  const std::string text = leseDatei(ini.pfad());
  EXPECT_EQ(text.find("Regen"), std::string::npos);
  EXPECT_EQ(text.find("Neu 1"), std::string::npos);
  // The books are open again under the new key, still held by this program.
  EXPECT_GT(u.talpo->buecher().kontenplan().anzahl(), 0);
}

}  // namespace
}  // namespace lx::test
