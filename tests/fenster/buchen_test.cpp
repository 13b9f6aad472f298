// The booking window driven with the keyboard on a copy of the sample books: whole bookings
// typed in and posted, the message line's colours, the keys of the date and document fields,
// and the documents that may be opened.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "app/lxinit.h"
#include "booking/buchen.h"
#include "booking/buchungsschutz.h"
#include "booking/lxbuchen.h"
#include "data/buecher.h"
#include "data/kontenplan.h"
#include "data/journal.h"
#include "data/konten.h"
#include "data/einstellungen.h"
#include "data/sicherung.h"
#include "fenster/fenstertest.h"
#include "report/lxdruck.h"
#include "views/journalansicht.h"
#include "views/lxjournal.h"
#include "views/lxmodelle.h"

namespace lx::test {
namespace {

class BuchenFensterTest : public ::testing::Test {
 protected:
  explicit BuchenFensterTest(bool leereBuecher = false) : u(true, leereBuecher) {}
  void SetUp() override {
    _Buchen->showNormal();
    u.talpo->bringeNachVorn(_Buchen);
    warte();
    u.r.protokoll.clear();
  }
  // Types text into the field that has the focus, then Enter.
  void tippe(const char* text) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_TRUE(w);
    QTest::keyClicks(w, QString::fromUtf8(text));
    QTest::keyClick(w, Qt::Key_Return);
    warte();
  }
  void taste(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, m);
    warte();
  }
  QString fokusName() const { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
  Betrag saldo(const char* knr) { return wert(u.talpo->buecher().kontenplan().finde(knr)->Saldo); }
  // The Ok of every journal line, "_" for an empty one.
  std::string oks() {
    std::string aus;
    Journal& j = u.talpo->buecher().journal();
    j.durchlaufe(1, j.anzahl(), [&](int64_t, const JournalZeile& z) {
      aus += z.Ok.empty() ? "_" : z.Ok;
      return true;
    });
    return aus;
  }
  QColor grund(QWidget* w) const { return w->palette().color(QPalette::Base); }
  QColor schrift(QWidget* w) const { return w->palette().color(QPalette::Text); }

  Fensterumgebung u;
};

// New books with the sample chart: the journal holds only the first line.
class BuchenAufNeuenBuechern : public BuchenFensterTest {
 protected:
  BuchenAufNeuenBuechern() : BuchenFensterTest(true) {}
};

TEST_F(BuchenAufNeuenBuechern, AusgabeUndEinnahmeMitDerTastaturGebucht) {
  _init->autoinsert->setChecked(true);
  Buecher& b = u.talpo->buecher();
  ASSERT_EQ(b.journal().anzahl(), 1);
  _Buchen->SollKnt->setFocus();
  warte();

  // An expense paid from the bank: 120,00 gross at 20 %.
  tippe("7700");
  EXPECT_EQ(fokusName(), "HabenKnt");
  EXPECT_EQ(_Buchen->SollKnt->currentText(), QStringLiteral("7700"));
  tippe("2800");
  EXPECT_EQ(fokusName(), "SollBetrag");
  taste(Qt::Key_Return);
  tippe("120");
  EXPECT_EQ(fokusName(), "Datum");
  const QString datum = _Buchen->Datum->text();
  taste(Qt::Key_Plus);  // one day on, no "+" typed
  EXPECT_NE(_Buchen->Datum->text(), datum);
  EXPECT_FALSE(_Buchen->Datum->text().contains(QLatin1Char('+')));
  taste(Qt::Key_Return);
  EXPECT_EQ(fokusName(), "Anr");
  tippe("1");
  EXPECT_EQ(fokusName(), "Beleg") << _Buchen->meldung->text().toStdString();
  tippe("4711");
  EXPECT_EQ(fokusName(), "Buchtext") << _Buchen->meldung->text().toStdString();
  EXPECT_EQ(_Buchen->Buchtext->currentText(), QStringLiteral(" Büromaterial"));  // autoinsert, after the colon
  taste(Qt::Key_End);  // the inserted text is selected: typing would replace it
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" Papier"));
  taste(Qt::Key_D, Qt::AltModifier);

  ASSERT_EQ(b.journal().anzahl(), 2);
  const JournalZeile a = b.journal().lese(1);
  EXPECT_EQ(a.Ok, "=");
  EXPECT_EQ(a.SollKnt, "7700");
  EXPECT_EQ(a.HabenKnt, "2800");
  EXPECT_EQ(wert(a.SollBetrag), Betrag::ausCent(10000));
  EXPECT_EQ(wert(a.HabenBetrag), Betrag::ausCent(12000));
  EXPECT_EQ(wert(a.UstSoll), Betrag::ausCent(2000));
  EXPECT_EQ(a.Anr, 1);
  EXPECT_EQ(a.Beleg, "4711");
  EXPECT_EQ(a.Buchtext, " Büromaterial Papier");
  EXPECT_EQ(b.konten().mitBnr(1).size(), 3u);  // expense, bank, input VAT
  EXPECT_EQ(saldo("7700"), Betrag::ausCent(10000));
  EXPECT_EQ(saldo("2800"), Betrag::ausCent(-12000));
  EXPECT_EQ(saldo("2500"), Betrag::ausCent(2000));
  EXPECT_EQ(_Journal->journal().position(), 2);  // the journal shows the new current line

  // Income in cash: 240,00 gross on revenue at 20 %.
  _Buchen->SollKnt->setFocus();
  warte();
  tippe("2700");
  tippe("4000");
  tippe("240");
  EXPECT_EQ(_Buchen->HabenBetrag->text(), QStringLiteral("200,00"));
  taste(Qt::Key_Return);
  taste(Qt::Key_Return);
  taste(Qt::Key_Return);
  taste(Qt::Key_Return);
  EXPECT_EQ(_Buchen->Buchtext->currentText(), QStringLiteral(" Erlöse 20 %"));
  taste(Qt::Key_D, Qt::AltModifier);
  ASSERT_EQ(b.journal().anzahl(), 3);
  EXPECT_EQ(b.journal().lese(2).Ok, "=");
  EXPECT_EQ(saldo("2700"), Betrag::ausCent(24000));
  EXPECT_EQ(saldo("4000"), Betrag::ausCent(-20000));
  EXPECT_EQ(saldo("3500"), Betrag::ausCent(-4000));

  // Alt+U takes it back: the ledger and the chart lose it again.
  taste(Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(b.journal().lese(2).Ok, "~");
  EXPECT_EQ(saldo("2700"), Betrag{});
  EXPECT_TRUE(b.konten().mitBnr(2).empty());
}

// New books in their first session: the statement was dated 1899 ("EAR1899H.txt"), because
// the year was read from [Datum] Buchung1, written when the journal window was made, before the
// books had a line. It is the year of the journal's first line when the statement runs.
// The books are closed and opened again under the windows (a restore): the booking window
// goes on posting into the reopened books, and the journal and ledger windows show them.
TEST_F(BuchenAufNeuenBuechern, NachDemZurueckholenEinerSicherungBuchtDasFensterInDieNeuGeoeffnetenBuecher) {
  const auto bucheAusgabe = [&](const char* betrag) {
    _Buchen->SollKnt->setFocus();
    warte();
    tippe("7700");
    tippe("2800");
    taste(Qt::Key_Return);
    tippe(betrag);
    for (int i = 0; i < 3; ++i) taste(Qt::Key_Return);  // date, statement number, document
    taste(Qt::Key_D, Qt::AltModifier);
  };
  const Sicherungsstand leer = legeSicherungAn(u.talpo->buecher());
  bucheAusgabe("120");
  ASSERT_EQ(u.talpo->buecher().journal().lese(1).Ok, "=") << _Buchen->meldung->text().toStdString();

  u.talpo->stelleSicherungWiederHer(leer.name);
  ASSERT_EQ(u.talpo->buecher().journal().anzahl(), 1);
  EXPECT_EQ(_Journal->modell()->rowCount(), 1);
  EXPECT_EQ(saldo("7700"), Betrag());

  bucheAusgabe("60");
  Journal& j = u.talpo->buecher().journal();
  ASSERT_EQ(j.anzahl(), 2) << _Buchen->meldung->text().toStdString();
  EXPECT_EQ(j.lese(1).Ok, "=");
  EXPECT_EQ(wert(j.lese(1).HabenBetrag), Betrag::ausCent(6000));
  EXPECT_EQ(saldo("7700"), Betrag::ausCent(5000));
  EXPECT_EQ(_Journal->modell()->rowCount(), 2);
  EXPECT_EQ(_Journal->journal().position(), 2);
}

TEST_F(BuchenAufNeuenBuechern, EaRechnungInDerErstenSitzungTraegtDasJahrDerBuecher) {
  _Buchen->SollKnt->setFocus();
  warte();
  tippe("2700");
  tippe("4000");
  tippe("240");
  taste(Qt::Key_D, Qt::AltModifier);
  Buecher& b = u.talpo->buecher();
  ASSERT_EQ(b.journal().lese(1).Ok, "=");
  const int jahr = b.journal().lese(1).Datum->jahr();
  u.r.protokoll.clear();
  u.talpo->aktion(QStringLiteral("EARechnung1"))->trigger();
  warte();
  const std::string datei = "EAR" + std::to_string(jahr) + "H.txt";
  EXPECT_TRUE(std::filesystem::exists(u.dir.pfad() / datei)) << datei;
  EXPECT_FALSE(std::filesystem::exists(u.dir.pfad() / "EAR1899H.txt"));
  EXPECT_EQ(u.r.texte(SkriptRueckfrage::Eintrag::Art::Meldung).at(0),
            "EA Rechnungen \"EAR" + std::to_string(jahr) + "x.txt\" wurden im Pfad \"" + u.dir.pfad().string() +
                "/\" gespeichert.");
}

// A date in another year than the journal's first line, typed into the date field: refused
// under the strict date check (Alt+D posts nothing), a yellow warning without it.
TEST_F(BuchenAufNeuenBuechern, DatumAusserhalbDesBuchungsjahres) {
  _Buchen->SollKnt->setFocus();
  warte();
  tippe("2700");
  tippe("4000");
  tippe("240");
  taste(Qt::Key_D, Qt::AltModifier);
  Buecher& b = u.talpo->buecher();
  ASSERT_EQ(b.journal().anzahl(), 2);
  const int jahr = b.journal().lese(1).Datum->jahr();
  const QString spaeter = QStringLiteral("15.01.%1").arg(jahr + 1);

  _Buchen->SollKnt->setFocus();
  warte();
  tippe("2700");
  tippe("4000");
  tippe("120");
  for (const bool streng : {false, true}) {
    SCOPED_TRACE(streng ? "streng" : "ohne");
    _init->strengesDatum->setChecked(streng);
    _Buchen->Datum->setFocus();
    warte();
    taste(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), spaeter);
    taste(Qt::Key_Return);
    EXPECT_EQ(_Buchen->Datum->text(), spaeter);
    EXPECT_EQ(_Buchen->meldung->text().toStdString(),
              streng ? "FEHLER: Datum liegt nicht in Buchungsperiode"
                     : "W: Datum liegt nicht im Buchungsjahr " + std::to_string(jahr));
    EXPECT_EQ(grund(_Buchen->meldung), streng ? QColor(255, 0, 0) : QColor(255, 255, 0));
    EXPECT_EQ(grund(_Buchen->Datum), QColor(255, 255, 0));
  }
  u.r.protokoll.clear();
  taste(Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(b.journal().lese(2).Ok, "~");
  EXPECT_EQ(u.r.texte(SkriptRueckfrage::Eintrag::Art::Meldung),
            std::vector<std::string>{"Bitte zuerst ROTE Fehlermeldungen beseitigen!"});
}

TEST_F(BuchenAufNeuenBuechern, MeldungszeileFolgtDemErstenZeichen) {
  _Buchen->SollKnt->setFocus();
  warte();
  tippe("7700");
  tippe("7700");
  EXPECT_TRUE(_Buchen->meldung->text().startsWith(QLatin1Char('F'))) << _Buchen->meldung->text().toStdString();
  EXPECT_EQ(grund(_Buchen->meldung), QColor(255, 0, 0));
  EXPECT_EQ(schrift(_Buchen->meldung), QColor(255, 255, 255));
  // A red line refuses to post.
  taste(Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(u.talpo->buecher().journal().lese(1).Ok, "~");

  _Buchen->HabenKnt->setFocus();
  warte();
  _Buchen->HabenKnt->setEditText(QString());
  tippe("2800");
  tippe("");
  tippe("120");
  EXPECT_EQ(grund(_Buchen->meldung), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(schrift(_Buchen->meldung), QColor(0, 0x80, 0));
  EXPECT_EQ(grund(_Buchen->SollBetrag), QColor(0, 255, 0));  // the net amount of the expense

  taste(Qt::Key_T, Qt::AltModifier);  // swap: a credit note on the expense account
  EXPECT_EQ(_Buchen->meldung->text(), QStringLiteral("W: GUTSCHRIFT auf AUSGABE (=EINNAHME)"));
  EXPECT_EQ(grund(_Buchen->meldung), QColor(255, 255, 0));
  EXPECT_EQ(schrift(_Buchen->meldung), QColor(0, 0, 255));

  // The message line never keeps the focus.
  _Buchen->meldung->setFocus();
  warte();
  EXPECT_EQ(fokusName(), "JournalPlus");
}

// An account number that the chart does not hold left the message line as it was, and "&Dn"
// then did nothing without a word.
TEST_F(BuchenAufNeuenBuechern, KontoNichtImKontenplanRotInDerMeldungszeile) {
  _Buchen->SollKnt->setFocus();
  warte();
  _Buchen->SollKnt->setEditText(QString());
  tippe("9999");
  EXPECT_EQ(_Buchen->meldung->text(), QStringLiteral("FEHLER: SOLL-Konto 9999 fehlt im Kontenplan"));
  EXPECT_EQ(grund(_Buchen->meldung), QColor(255, 0, 0));
  taste(Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(u.talpo->buecher().journal().lese(1).Ok, "~");
  EXPECT_EQ(_Buchen->meldung->text(), QStringLiteral("FEHLER: SOLL-Konto 9999 fehlt im Kontenplan"));
  EXPECT_EQ(fokusName(), "SollKnt");
}

// A food sale at 4,9 % typed into the window: the rate field shows "4,9", the net amount and the
// VAT come out of the gross amount (1.049,00 -> 1.000,00 + 49,00).
TEST_F(BuchenAufNeuenBuechern, VerkaufZuVierKommaNeunProzent) {
  _Buchen->SollKnt->setFocus();
  warte();
  tippe("2800");
  tippe("4005");
  tippe("1049");
  EXPECT_EQ(_Buchen->UstP->text(), QStringLiteral("4,9"));
  EXPECT_EQ(_Buchen->modell().zeile().HabenBetrag, Betrag::ausCent(100000));
  EXPECT_EQ(_Buchen->modell().zeile().UstHaben, Betrag::ausCent(4900));
  _Buchen->grab().save(QString::fromStdString((std::filesystem::temp_directory_path() / "lx_buchen_49.png").string()));
  taste(Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(saldo("3505"), Betrag::ausCent(-4900));
  EXPECT_EQ(saldo("4005"), Betrag::ausCent(-100000));
}

TEST_F(BuchenFensterTest, BelegeNurAusDemBelegordnerUndInDerReihenfolgeDerEndungen) {
  const auto ordner = u.dir.pfad() / "belege";
  std::filesystem::create_directories(ordner);
  for (const char* n : {"4711.pdf", "4711.jpg"}) std::ofstream(ordner / n) << "x";
  std::ofstream(u.dir.pfad() / "x.txt") << "geheim";

  _Buchen->Beleg->setFocus();
  warte();
  QTest::keyClicks(_Buchen->Beleg, QStringLiteral("4711"));
  u.schale.gelingt = false;
  taste(Qt::Key_NumberSign);
  EXPECT_EQ(_Buchen->Beleg->text(), QStringLiteral("4711"));  // "#" is not typed
  ASSERT_EQ(u.schale.geoeffnet.size(), 2);
  EXPECT_TRUE(u.schale.geoeffnet[0].toLocalFile().endsWith(QStringLiteral("belege/4711.jpg")));
  EXPECT_TRUE(u.schale.geoeffnet[1].toLocalFile().endsWith(QStringLiteral("belege/4711.pdf")));
  EXPECT_EQ(u.r.texte(SkriptRueckfrage::Eintrag::Art::Meldung).size(), 1u);

  u.schale.geoeffnet.clear();
  u.schale.gelingt = true;
  _Buchen->Beleg->setText(QStringLiteral("../x"));
  taste(Qt::Key_NumberSign);
  EXPECT_TRUE(u.schale.geoeffnet.isEmpty());
  EXPECT_EQ(u.r.protokoll.back().text.rfind("Beleg \"", 0), 0u);

  // Picking a file takes its name without the extension; "x" puts the old reference back.
  _Buchen->dateiWahl = [&](const QString&) { return QString::fromStdString((ordner / "4711.pdf").string()); };
  _Buchen->BelegDblClick();
  EXPECT_EQ(_Buchen->Beleg->text(), QStringLiteral("4711"));
  _Buchen->B_BelegALTClick();
  EXPECT_EQ(_Buchen->Beleg->text(), QString());
}

TEST_F(BuchenFensterTest, UstAbschlussUeberDenKnopf) {
  Buecher& b = u.talpo->buecher();
  const int64_t vorher = b.journal().anzahl();
  const int64_t zeilenImJournalfenster = _Journal->journal().anzahl();
  u.r.eingaben = {std::string("UVA Dezember"), std::string("U12"), std::nullopt};
  _Buchen->B_ust->click();
  warte();

  EXPECT_EQ(u.r.texte(SkriptRueckfrage::Eintrag::Art::Frage),
            std::vector<std::string>{"UST Abschlußbuchungen einfügen ?"});
  // The result line and one closing line per VAT account with a balance, before the current line.
  const int64_t neu = b.journal().anzahl() - vorher;
  EXPECT_GE(neu, 2);
  EXPECT_EQ(_Journal->journal().anzahl(), zeilenImJournalfenster + neu);
  const JournalZeile erste = b.journal().lese(_Buchen->modell().position());
  EXPECT_EQ(erste.Buchtext, "UVA Dezember");
  EXPECT_EQ(erste.Beleg, "U12");
  EXPECT_EQ(_Buchen->Buchtext->currentText(), QStringLiteral("UVA Dezember"));  // the window shows it
  const auto meldungen = u.r.texte(SkriptRueckfrage::Eintrag::Art::Meldung);
  ASSERT_GE(meldungen.size(), 2u);
  EXPECT_EQ(meldungen[meldungen.size() - 2].rfind("Beleg für UST-Voranmeldung auch in der Datei \"UstMeldung", 0), 0u);
  EXPECT_EQ(meldungen.back(), "Keine Datei für FinanzOnline geschrieben: Es ist keine Steuernummer eingestellt "
                              "([Mandant] Steuernummer).");
  EXPECT_TRUE(std::filesystem::exists(u.dir.pfad() / "ustmeldung.txt"));
  if (QPrinterInfo::defaultPrinter().isNull()) {
    // Named by the closing's month, so that the next closing does not replace it.
    const std::filesystem::path pdf = lxq::pdfDatei(u.dir.pfad(), _Buchen->modell().druUst().seite());
    EXPECT_TRUE(std::filesystem::exists(pdf));
    const Datum d = *b.journal().lese(_Buchen->modell().position()).Datum;
    EXPECT_EQ(pdf.filename().string(), "Ust Voranmeldung " + std::to_string(d.jahr()) + "-" +
                                           (d.monat() < 10 ? "0" : "") + std::to_string(d.monat()) + ".pdf");
  }

  // A second closing while these lines are not posted: refused, nothing inserted, nothing written.
  std::filesystem::remove(u.dir.pfad() / "ustmeldung.txt");
  const int64_t danach = b.journal().anzahl();
  _Buchen->B_ust->click();
  warte();
  EXPECT_EQ(b.journal().anzahl(), danach);
  EXPECT_FALSE(std::filesystem::exists(u.dir.pfad() / "ustmeldung.txt"));
  EXPECT_EQ(u.r.texte(SkriptRueckfrage::Eintrag::Art::Meldung).back().rfind("UST-Abschluß nicht möglich", 0), 0u);
}

TEST_F(BuchenFensterTest, SchutzUndFreigabeUeberKnopfUndOkFeld) {
  const IniDatei ini(u.dir);
  const int64_t aktuell = _Buchen->modell().position();
  ASSERT_GT(aktuell, 1);
  const std::string offen = oks();
  ASSERT_NE(offen.find('='), std::string::npos);
  // The current line one day after the last posted one, so that securing is allowed.
  const Datum letzte = *u.talpo->buecher().journal().lese(aktuell - 1).Datum;
  _Buchen->Datum->setFocus();
  warte();
  _Buchen->Datum->setText(QString::fromStdString(formatiere(letzte + 1)));
  _Buchen->JournalPlus->setFocus();
  warte();

  _Buchen->BuchenVerboten->click();
  warte();
  const std::string gesichert = oks();
  EXPECT_EQ(gesichert.substr(0, static_cast<size_t>(aktuell - 1)), std::string(static_cast<size_t>(aktuell - 1), '#'));
  EXPECT_EQ(geschuetzt(IniDatei(u.dir)), letzte);
  EXPECT_EQ(_Buchen->modell().werte().datumGesichert, letzte);

  // A wrong password changes nothing and says nothing; the right one releases every line.
  struct Fall {
    std::optional<std::string> passwort;
    std::string oks;
    Datum geschuetzt;
  } faelle[] = {
      {std::string("wolkenbau"), gesichert, letzte},
      {std::nullopt, gesichert, letzte},
      {std::string("WOLKENBAU"), offen, kNichtsGesichert},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.passwort.value_or("(abgebrochen)"));
    u.r.protokoll.clear();
    u.r.eingaben = {f.passwort};
    QTest::mouseClick(_Buchen->Ok, Qt::LeftButton);
    warte();
    EXPECT_EQ(u.r.texte(SkriptRueckfrage::Eintrag::Art::Passwort),
              std::vector<std::string>{"Buchungsschutz aufheben | Passwort \"Buchungsschutz aufheben\""});
    EXPECT_TRUE(u.r.texte(SkriptRueckfrage::Eintrag::Art::Meldung).empty());  // journal and ledger agree
    EXPECT_EQ(oks(), f.oks);
    EXPECT_EQ(geschuetzt(IniDatei(u.dir)), f.geschuetzt);
    EXPECT_EQ(_Buchen->modell().position(), aktuell);
  }
}

}  // namespace
}  // namespace lx::test
