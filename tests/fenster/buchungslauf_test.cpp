// Four months of a small bakery typed into the booking window as a user types them (every key
// one at a time, templates saved and picked, a wrong entry told in a message box, VAT closings,
// a line taken back and corrected, lines inserted and deleted), and the same bookings given to
// lxcli in one script: both books end with the same journal, ledger and balances. The templates,
// the data check, the currency conversion and the new year, chosen from the window's buttons
// and menu, give what the lxcli verbs give.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "booking/buchen.h"
#include "booking/lxbuchenumfeld.h"
#include "booking/vorlagen.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/passwort.h"
#include "data/inidatei.h"
#include "data/journal.h"
#include "data/konten.h"
#include "data/kontenplan.h"
#include "fenster/tastenfenster.h"
#include "hilfen/lxcli.h"
#include "maintenance/lxeinhei.h"
#include "maintenance/lxwartung.h"
#include "maintenance/neuesjahr.h"
#include "maintenance/waehrung.h"
#include "reports/datenpruefung.h"
#include "views/lxjournal.h"

namespace lx::test {
namespace {

namespace fs = std::filesystem;

// How the booking text gets into the line.
enum class Text {
  Tippen,      // typed
  Speichern,   // typed, then saved as a template (Alt+P)
  Anfang,      // its start typed, the template that drops down chosen with Down and Enter
  Klappliste,  // the drop-down list opened with Alt+Down, the template chosen with Down and Enter
};

// What the user does.
enum class Art {
  Buchen,        // the line typed, Alt+D
  Vertippt,      // a HABEN amount that is no number first ("12a", a message box), then the line
  Loeschen,      // the line typed and posted twice by mistake: Alt+U takes it back, Alt+L deletes it
  FalschEingefuegt,  // Alt+U, Alt+E by mistake, Alt+L deletes the inserted line, Alt+D posts again
  Korrektur,     // Alt+U takes the last booking back; its amounts typed anew; Alt+D
  Einfuegen,     // Alt+U twice, Alt+E: the line typed into the inserted line; Alt+D three times
  UstKlick,      // the VAT closing by a click on "UST"; its lines posted with Alt+D
  UstTaste,      // the VAT closing by Alt+M; its lines posted with Alt+D
};

struct Schritt {
  Art art;
  const char* soll = "";
  const char* haben = "";
  const char* sollBetrag = "";
  const char* habenBetrag = "";
  const char* datum = "";  // day and month; the books' year is added
  const char* anr = "";
  const char* beleg = "";
  const char* text = "";
  Text weg = Text::Tippen;
  const char* getippt = "";  // Text::Anfang: what is typed; Text::Klappliste: the template's place in the list, "0", "1", ...
};

// Amounts divide at their rates without a remainder, so that no rounding rule decides a cent.
const Schritt kLauf[] = {
    {Art::Buchen, "5000", "2800", "400", "480", "02.01", "1", "1", "Mehl Großhandel"},
    {Art::Buchen, "7200", "2800", "1000", "1200", "03.01", "1", "2", "Miete Geschäftslokal", Text::Speichern},
    {Art::Buchen, "2700", "4000", "360", "300", "04.01", "1", "K1", "Brot und Gebäck"},
    {Art::Buchen, "5010", "2700", "200", "220", "05.01", "1", "3", "Milch Molkerei"},
    {Art::Buchen, "2800", "4010", "110", "100", "08.01", "2", "R1", "Catering Firma Huber"},
    {Art::Vertippt, "5000", "2800", "50", "60", "09.01", "2", "4", "Hefe"},
    {Art::Buchen, "2800", "2700", "100", "100", "10.01", "2", "5", "Kassa an Bank"},
    {Art::Korrektur, "", "", "120", "120"},
    {Art::Buchen, "7600", "2800", "250", "300", "12.01", "3", "6", "Inserat Bezirksblatt"},
    {Art::Buchen, "2800", "4000", "36", "30", "15.01", "3", "R2", "Mehlspeisen Verein"},
    {Art::Buchen, "7700", "2800", "75", "90", "16.01", "3", "7", "Papier"},
    {Art::Loeschen, "7700", "2800", "75", "90", "16.01", "3", "7", "Papier"},
    {Art::UstKlick, "", "", "", "", "31.01", "", "U1", "UVA Jänner"},

    {Art::Buchen, "7200", "2800", "1000", "1200", "01.02", "4", "8", "Miete Geschäftslokal", Text::Anfang, "Mi"},
    {Art::Buchen, "5000", "2800", "250", "300", "03.02", "4", "9", "Mehl Großhandel Februar"},
    {Art::Buchen, "2700", "4000", "600", "500", "04.02", "4", "K2", "Brot und Gebäck"},
    {Art::Buchen, "5010", "2700", "100", "110", "05.02", "4", "10", "Milch Molkerei"},
    {Art::Buchen, "2800", "4010", "220", "200", "06.02", "5", "R3", "Catering Hochzeit"},
    {Art::Buchen, "9600", "2700", "100", "100", "07.02", "5", "11", "Privatentnahme"},
    {Art::Einfuegen, "7300", "2800", "30", "36", "06.02", "5", "12", "Fahrtspesen Lieferung"},
    {Art::Buchen, "7700", "2800", "50", "60", "10.02", "6", "13", "Druckerpatronen"},
    {Art::Buchen, "7900", "2800", "100", "120", "13.02", "6", "14", "Telefon Rechnung", Text::Speichern},
    {Art::Buchen, "2800", "4000", "1200", "1000", "14.02", "6", "R4", "Hochzeitstorte"},
    {Art::UstTaste, "", "", "", "", "28.02", "", "U2", "UVA Februar"},

    {Art::Buchen, "7200", "2800", "1000", "1200", "01.03", "7", "15", "Miete Geschäftslokal", Text::Klappliste, "0"},
    {Art::Buchen, "7900", "2800", "100", "120", "02.03", "7", "16", "Telefon Rechnung", Text::Klappliste, "1"},
    {Art::Buchen, "5000", "2800", "1000", "1200", "03.03", "7", "17", "Mehl Großhandel März"},
    {Art::Buchen, "2700", "4000", "720", "600", "05.03", "7", "K3", "Brot und Gebäck"},
    {Art::Buchen, "5010", "2700", "50", "55", "06.03", "7", "18", "Milch"},
    {Art::Buchen, "2800", "4010", "330", "300", "09.03", "8", "R5", "Catering Firma Huber"},
    {Art::Vertippt, "7600", "2800", "75", "90", "10.03", "8", "19", "Flugblätter"},
    {Art::FalschEingefuegt},
    {Art::Buchen, "2800", "2700", "400", "400", "12.03", "8", "21", "Kassa an Bank"},
    {Art::UstKlick, "", "", "", "", "31.03", "", "U3", "UVA März"},

    {Art::Buchen, "7200", "2800", "1000", "1200", "01.04", "9", "22", "Miete Geschäftslokal", Text::Anfang, "mie"},
    {Art::Buchen, "5000", "2800", "500", "600", "02.04", "9", "23", "Mehl Großhandel April"},
    {Art::Buchen, "2700", "4000", "240", "200", "03.04", "9", "K4", "Brot und Gebäck"},
    {Art::Buchen, "5010", "2700", "20", "22", "06.04", "9", "24", "Milch"},
    {Art::Buchen, "2800", "4010", "55", "50", "07.04", "10", "R6", "Catering"},
    {Art::Buchen, "7780", "2800", "12,50", "12,50", "08.04", "10", "25", "Bankspesen"},
    {Art::Buchen, "7900", "2800", "100", "120", "09.04", "10", "26", "Telefon Rechnung", Text::Klappliste, "1"},
    {Art::Buchen, "2800", "4000", "480", "400", "10.04", "10", "R7", "Geburtstagstorten Kindergarten"},
    {Art::UstTaste, "", "", "", "", "30.04", "", "U4", "UVA April"},
};

bool hatFokus(QWidget* w) {
  QWidget* f = QApplication::focusWidget();
  return f && (f == w || w->isAncestorOf(f));
}

// A script line with its words in double quotes.
std::string wort(const std::string& w) {
  std::string aus = "\"";
  for (char c : w) {
    if (c == '"' || c == '\\') aus += '\\';
    aus += c;
  }
  return aus + "\"";
}

class Buchungslauf : public ::testing::Test {
 protected:
  Buchungslauf() { jahr_ = "." + std::to_string(_Buchen->modell().zeile().Datum->jahr()); }

  QString q(const char* t) const { return QString::fromUtf8(t); }

  // Into a field the user clicks, all of its text selected, then the text typed and Enter.
  void klickeUndTippe(QWidget* feld, const char* text) {
    Tastenumgebung::klicke(feld);
    druecke(Qt::Key_A, Qt::ControlModifier);
    Tastenumgebung::feld(q(text));
  }

  // The fields of a line in tab order; the booking text stays in its field.
  void tippeZeile(const Schritt& s) {
    if (!hatFokus(_Buchen->SollKnt)) {
      Tastenumgebung::klicke(_Buchen->SollKnt);
      druecke(Qt::Key_A, Qt::ControlModifier);
    }
    Tastenumgebung::feld(q(s.soll));
    Tastenumgebung::feld(q(s.haben));
    Tastenumgebung::feld(q(s.sollBetrag));
    if (s.art == Art::Vertippt) {
      Tastenumgebung::feld(QStringLiteral("12a"));
      ASSERT_TRUE(u.r.zeigte("'12a' ist kein gültiger Gleitkommawert")) << u.r.texte.back();
      klickeUndTippe(_Buchen->HabenBetrag, s.habenBetrag);
    } else {
      Tastenumgebung::feld(q(s.habenBetrag));
    }
    Tastenumgebung::feld(q((s.datum + jahr_).c_str()));
    Tastenumgebung::feld(q(s.anr));
    Tastenumgebung::feld(q(s.beleg));
    ASSERT_TRUE(hatFokus(_Buchen->Buchtext));
    switch (s.weg) {
      case Text::Tippen:
      case Text::Speichern:
        tippe(q(s.text));
        if (s.weg == Text::Speichern) druecke(Qt::Key_P, Qt::AltModifier);
        break;
      case Text::Anfang:
        tippe(q(s.getippt));
        druecke(Qt::Key_Down);
        druecke(Qt::Key_Return);
        break;
      case Text::Klappliste:
        druecke(Qt::Key_Down, Qt::AltModifier);
        druecke(Qt::Key_Home);  // the first template, then down to the one wanted
        for (int i = 0; i < std::stoi(s.getippt); ++i) druecke(Qt::Key_Down);
        druecke(Qt::Key_Return);
        break;
    }
    EXPECT_EQ(_Buchen->Buchtext->currentText(), q(s.text));
  }

  void bucheMitTaste() {
    const int64_t p = _Buchen->modell().position();
    druecke(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(_Buchen->modell().position(), p + 1) << _Buchen->meldung->text().toStdString();
  }

  // The window; returns the script lines that give lxcli the same.
  std::vector<std::string> imFenster(const Schritt& s) {
    std::vector<std::string> skript;
    const auto zeile = [&] {
      skript.push_back("zeile --SollKnt " + wort(s.soll) + " --HabenKnt " + wort(s.haben) + " --SollBetrag " +
                       wort(s.sollBetrag) + " --HabenBetrag " + wort(s.habenBetrag) + " --Datum " +
                       wort(s.datum + jahr_) + " --Anr " + wort(s.anr) + " --Beleg " + wort(s.beleg) +
                       " --Buchtext " + wort(s.text));
    };
    switch (s.art) {
      case Art::Buchen:
      case Art::Vertippt:
        if (s.art == Art::Vertippt) skript.push_back("zeile --HabenBetrag 12a");
        zeile();
        if (s.weg == Text::Speichern) skript.push_back("vorlage speichern " + wort(s.text));
        skript.push_back("dn");
        tippeZeile(s);
        bucheMitTaste();
        EXPECT_TRUE(hatFokus(_Buchen->SollKnt));  // ready for the next booking
        break;
      case Art::Loeschen: {
        zeile();
        skript.insert(skript.end(), {"dn", "up", "loeschen --ja"});
        tippeZeile(s);
        bucheMitTaste();
        const int64_t n = u.talpo->buecher().journal().anzahl();
        druecke(Qt::Key_U, Qt::AltModifier);
        druecke(Qt::Key_L, Qt::AltModifier);
        EXPECT_TRUE(u.r.zeigte("Soll Buchungszeile wirklich GELÖSCHT ?"));
        EXPECT_EQ(u.talpo->buecher().journal().anzahl(), n - 1);
        EXPECT_EQ(_Buchen->modell().position(), n - 1);
        break;
      }
      case Art::FalschEingefuegt: {
        skript.insert(skript.end(), {"up", "einfuegen", "loeschen --ja", "dn"});
        const int64_t p = _Buchen->modell().position();
        const int64_t n = u.talpo->buecher().journal().anzahl();
        druecke(Qt::Key_U, Qt::AltModifier);
        druecke(Qt::Key_E, Qt::AltModifier);
        EXPECT_EQ(u.talpo->buecher().journal().anzahl(), n + 1);
        druecke(Qt::Key_L, Qt::AltModifier);
        EXPECT_EQ(u.talpo->buecher().journal().anzahl(), n);
        bucheMitTaste();
        EXPECT_EQ(_Buchen->modell().position(), p);
        break;
      }
      case Art::Korrektur: {
        skript.push_back("up");
        skript.push_back("zeile --SollBetrag " + wort(s.sollBetrag) + " --HabenBetrag " + wort(s.habenBetrag));
        skript.push_back("dn");
        const int64_t p = _Buchen->modell().position();
        druecke(Qt::Key_U, Qt::AltModifier);
        EXPECT_EQ(_Buchen->modell().position(), p - 1);
        klickeUndTippe(_Buchen->SollBetrag, s.sollBetrag);
        Tastenumgebung::feld(q(s.habenBetrag));
        bucheMitTaste();
        break;
      }
      case Art::Einfuegen: {
        skript.insert(skript.end(), {"up", "up", "einfuegen"});
        zeile();
        skript.insert(skript.end(), {"dn", "dn", "dn"});
        const int64_t p = _Buchen->modell().position();
        druecke(Qt::Key_U, Qt::AltModifier);
        druecke(Qt::Key_U, Qt::AltModifier);
        druecke(Qt::Key_E, Qt::AltModifier);
        EXPECT_TRUE(u.r.zeigte("Neue Buchungszeile wurde eingefügt."));
        EXPECT_EQ(_Buchen->modell().position(), p - 2);
        tippeZeile(s);
        for (int i = 0; i < 3; ++i) bucheMitTaste();
        EXPECT_EQ(_Buchen->modell().position(), p + 1);
        break;
      }
      case Art::UstKlick:
      case Art::UstTaste: {
        const int64_t vorher = u.talpo->buecher().journal().anzahl();
        const int64_t p = _Buchen->modell().position();
        u.r.eingaben = {q(s.text), q(s.beleg), q((s.datum + jahr_).c_str())};
        if (s.art == Art::UstKlick) {
          QTest::mouseClick(_Buchen->B_ust, Qt::LeftButton);
          warte();
        } else {
          druecke(Qt::Key_M, Qt::AltModifier);
        }
        EXPECT_TRUE(u.r.zeigte("Beleg für UST-Voranmeldung"));
        const int64_t neu = u.talpo->buecher().journal().anzahl() - vorher;
        EXPECT_GE(neu, 5);  // the result line and one line for each of the four VAT accounts
        skript.push_back("ust --Buchungstext " + wort(s.text) + " --Beleg " + wort(s.beleg) + " --Datum " +
                         wort(s.datum + jahr_));
        for (int64_t i = 0; i < neu; ++i) {
          bucheMitTaste();
          skript.push_back("dn");
        }
        EXPECT_EQ(_Buchen->modell().position(), p + neu);
        break;
      }
    }
    return skript;
  }

  Tastenumgebung u{false};
  std::string jahr_;
};

TEST_F(Buchungslauf, VierzigBuchungenImFensterGebenDasJournalDesSkripts) {
  TempVerzeichnis cli;
  legeNeueBuecherAn(cli, true);
  std::string skript;
  int buchungen = 0;
  for (const Schritt& s : kLauf) {
    SCOPED_TRACE(std::string(s.datum) + " " + s.text);
    for (const std::string& z : imFenster(s)) skript += z + "\n";
    if (s.art != Art::Loeschen && s.art != Art::Korrektur && s.art != Art::FalschEingefuegt) ++buchungen;
    if (HasFatalFailure()) return;
  }
  EXPECT_GE(buchungen, 40);
  const auto e = lxcli::test::lxcli(cli, {"skript", "-", "--weiter"}, skript);
  // lxcli refuses the wrong amounts as the window did, and nothing else.
  std::string fehler;
  int nummer = 0;
  for (size_t a = 0, b; (b = skript.find('\n', a)) != std::string::npos; a = b + 1) {
    ++nummer;
    if (skript.compare(a, b - a, "zeile --HabenBetrag 12a") == 0)
      fehler += "'12a' ist kein gültiger Gleitkommawert\nSkriptzeile " + std::to_string(nummer) + ": zeile --HabenBetrag 12a\n";
  }
  EXPECT_EQ(e.fehler, fehler);
  EXPECT_EQ(std::count(u.r.texte.begin(), u.r.texte.end(), "'12a' ist kein gültiger Gleitkommawert"), 2);

  _Buchen->programmende();  // the window's line goes to the books, as at the end of the program
  Buecher& fenster = u.talpo->buecher();
  Buecher perCli(cli.pfad(), tabellenpasswort(IniDatei(cli.pfad())));
  ASSERT_EQ(fenster.journal().anzahl(), perCli.journal().anzahl());
  for (int64_t i = 1; i <= fenster.journal().anzahl(); ++i) {
    SCOPED_TRACE("Journalzeile " + std::to_string(i));
    EXPECT_EQ(alsText(fenster.journal().lese(i)), alsText(perCli.journal().lese(i)));
  }
  const auto salden = [](Buecher& b) {
    std::vector<std::vector<std::string>> aus;
    for (const Konto& k : b.kontenplan().alle()) aus.push_back(alsText(k));
    return aus;
  };
  EXPECT_EQ(salden(fenster), salden(perCli));
  for (int64_t bnr = 1; bnr < fenster.journal().anzahl(); ++bnr) {
    std::vector<std::vector<std::string>> a, b;
    for (const KontenZeile& z : fenster.konten().mitBnr(static_cast<int32_t>(bnr))) a.push_back(alsText(z));
    for (const KontenZeile& z : perCli.konten().mitBnr(static_cast<int32_t>(bnr))) b.push_back(alsText(z));
    EXPECT_EQ(a, b) << "Bnr " << bnr;
  }
  EXPECT_EQ(ladeVorlagen(u.dir.pfad()), ladeVorlagen(cli.pfad()));
}

// --- the same actions from the window's buttons and menu and from lxcli ---

// The journal, chart and ledger of two books as text, to compare them.
std::vector<std::vector<std::string>> buecherText(Buecher& b) {
  std::vector<std::vector<std::string>> aus;
  b.journal().durchlaufe(1, b.journal().anzahl(), [&](int64_t, const JournalZeile& z) {
    aus.push_back(alsText(z));
    return true;
  });
  for (const Konto& k : b.kontenplan().alle()) aus.push_back(alsText(k));
  for (int64_t bnr = 1; bnr <= b.journal().anzahl(); ++bnr)
    for (const KontenZeile& z : b.konten().mitBnr(static_cast<int32_t>(bnr))) aus.push_back(alsText(z));
  return aus;
}

std::vector<std::vector<std::string>> buecherText(const fs::path& dir) {
  Buecher b(dir, tabellenpasswort(IniDatei(dir)));
  return buecherText(b);
}

const Schritt kMiete = {Art::Buchen, "7200", "2800", "1000", "1200", "01.02", "1", "8", "Miete Geschäftslokal"};
const Schritt kMehl = {Art::Buchen, "5000", "2800", "250", "300", "03.02", "1", "9", "Mehl Großhandel"};

// Saved, saved again in other case, deleted, deleted when there is none: the list of the window
// and the file of lxcli agree after every step. When "vorlagen.txt" cannot be written, the window
// tells why as lxcli does and offers no template that the file does not hold.
TEST_F(Buchungslauf, VorlagenknoepfeGebenDieVorlagenDesSkripts) {
  TempVerzeichnis cli;
  legeNeueBuecherAn(cli, true);
  const struct {
    Qt::Key taste;  // Alt+P saves, Alt+R deletes
    const char* text;
    int status;  // of lxcli
  } schritte[] = {
      {Qt::Key_P, "Miete Lokal", 0}, {Qt::Key_P, "Zinsen", 0},  {Qt::Key_P, "ZINSEN", 1},
      {Qt::Key_R, "Miete Lokal", 0}, {Qt::Key_R, "Strom", 1},    {Qt::Key_P, "Strom", 0},
  };
  for (const auto& s : schritte) {
    SCOPED_TRACE(s.text);
    Tastenumgebung::klicke(_Buchen->Buchtext);
    druecke(Qt::Key_A, Qt::ControlModifier);
    tippe(q(s.text));
    druecke(s.taste, Qt::AltModifier);
    const auto e = lxcli::test::lxcli(cli, {"vorlage", s.taste == Qt::Key_P ? "speichern" : "loeschen", s.text});
    EXPECT_EQ(e.status, s.status) << e.aus << e.fehler;
    EXPECT_EQ(_Buchen->modell().werte().vorlagen, ladeVorlagen(cli.pfad()));
    EXPECT_EQ(ladeVorlagen(u.dir.pfad()), ladeVorlagen(cli.pfad()));
  }
  EXPECT_EQ(ladeVorlagen(cli.pfad()), (std::vector<std::string>{"Strom", "Zinsen"}));

  for (const fs::path& d : {u.dir.pfad(), cli.pfad()}) {
    fs::remove(d / "vorlagen.txt");
    fs::create_directory(d / "vorlagen.txt");
  }
  Tastenumgebung::klicke(_Buchen->Buchtext);
  druecke(Qt::Key_A, Qt::ControlModifier);
  tippe(QStringLiteral("Gas"));
  u.r.texte.clear();
  druecke(Qt::Key_P, Qt::AltModifier);
  const auto e = lxcli::test::lxcli(cli, {"vorlage", "speichern", "Gas"});
  EXPECT_EQ(e.status, 1);
  ASSERT_EQ(u.r.texte.size(), 1u);
  // The same message, each naming the file of its books.
  const auto ohneVerzeichnis = [](std::string t, const fs::path& d) {
    return t.replace(t.find(d.string()), d.string().size(), "VERZEICHNIS");
  };
  EXPECT_EQ(ohneVerzeichnis(e.fehler, cli.pfad()), ohneVerzeichnis(u.r.texte[0] + "\n", u.dir.pfad()));
  EXPECT_EQ(_Buchen->modell().werte().vorlagen, (std::vector<std::string>{"Strom", "Zinsen"}));
  EXPECT_EQ(_Buchen->Buchtext->findText(QStringLiteral("Gas")), -1);
}

// A line typed and left open while the journal window stands on a posted line: the menu's data
// check posts it first, as "dn" before "pruefen" does in lxcli; both write the same report.
TEST_F(Buchungslauf, DatenpruefungAusDemMenueGibtDenBerichtDesSkripts) {
  TempVerzeichnis cli;
  legeNeueBuecherAn(cli, true);
  std::string skript;
  for (const std::string& z : imFenster(kMiete)) skript += z + "\n";
  for (const std::string& z : imFenster(kMehl)) skript += z + "\n";
  // Alt+U takes the second booking back: its line stands open in the booking window.
  druecke(Qt::Key_U, Qt::AltModifier);
  skript += "up\ndn\npruefen\n";
  _Journal->setzeSucheBnr(QStringLiteral("1"));
  warte();
  const std::optional<std::string> ok = lxq::umfeld::journalOk(u.talpo->ansichtenhalter());
  ASSERT_TRUE(ok);
  ASSERT_NE(*ok, _Buchen->modell().zeile().Ok);
  const int64_t p = _Buchen->modell().position();

  waehleImDateimenue(*u.talpo, "Pruefen");
  EXPECT_EQ(_Buchen->modell().position(), p + 1);  // posted first
  const auto e = lxcli::test::lxcli(cli, {"skript", "-"}, skript);
  ASSERT_EQ(e.status, 0) << e.aus << e.fehler;
  EXPECT_EQ(buecherText(u.talpo->buecher()), buecherText(cli.pfad()));
  // After the heading, which names the directory, up to the count of the change log's entries:
  // the window writes the line at every field it leaves, lxcli once per command.
  const auto bericht = [](const fs::path& d) {
    std::string b = leseDatei(d / kPruefungDatei);
    b = b.substr(b.find('\n'));
    return b.substr(0, b.rfind('('));
  };
  EXPECT_EQ(bericht(u.dir.pfad()), bericht(cli.pfad()));
}

// Books in a year directory of their own parent (where the new year's directory is made) with
// a posting of an earlier run: the window refuses the new year and the conversion in the run
// that inserted or appended lines, and lxcli is always such a fresh run.
fs::path jahresbuecher(const TempVerzeichnis& eltern) {
  const fs::path d = fs::weakly_canonical(eltern.pfad()) / ("LX" + std::to_string(Datum::heute().jahr()));
  fs::create_directory(d);
  legeNeueBuecherAn(d, true);
  {
    Buecher b(d, tabellenpasswort(IniDatei(d)));
    if (!b.kontenplan().finde("EBK")) {
      Konto ebk;
      ebk.Knr = "EBK";
      ebk.Typ = "X";
      b.kontenplan().einfuegen(ebk);
    }
  }
  const std::string tag = "02.01." + std::to_string(Datum::heute().jahr());
  const auto e = lxcli::test::lxcli(d, {"skript", "-"},
                                    "zeile --SollKnt 7200 --HabenKnt 2800 --HabenBetrag 120 --Datum " + tag +
                                        " --Buchtext Miete\ndn\nzeile --SollKnt 2800 --HabenKnt 4000 --SollBetrag 60 "
                                        "--Datum " + tag + " --Buchtext Brot\ndn\n");
  EXPECT_EQ(e.status, 0) << e.fehler;
  return d;
}

// The program on those books, the booking window in front; a new start of lxq::starteLxIn is
// recorded, not made.
struct Programm {
  explicit Programm(const fs::path& dir) {
    talpo = std::make_unique<T_Talpo>(dir, r, schale);
    r.setzeEltern(talpo.get());
    talpo->resize(1400, 1000);
    talpo->show();
    QApplication::setActiveWindow(talpo.get());
    talpo->erzeugeKindfenster();
    warte();
    _Buchen->showNormal();
    talpo->bringeNachVorn(_Buchen);
    warte();
    r.texte.clear();
    vorher = lxq::starteLxIn;
    lxq::starteLxIn = [this](const fs::path& d) {
      gestartet.push_back(d);
      return true;
    };
  }
  ~Programm() { lxq::starteLxIn = vorher; }

  KastenRueckfrage r;
  AufzeichnendeSchale schale;
  std::unique_ptr<T_Talpo> talpo;
  std::vector<fs::path> gestartet;
  std::function<bool(const fs::path&)> vorher;
};

// The conversion from the menu, its window filled and started as a person does, against
// "lxcli umrechnen": the same warning before, the same converted books after.
TEST(Gleichlauf, WaehrungsumrechnungAusDemMenueGibtDieBuecherDesSkripts) {
  TempVerzeichnis fensterEltern, cliEltern;
  const fs::path w = jahresbuecher(fensterEltern), c = jahresbuecher(cliEltern);
  Programm p(w);
  // The conversion window opens in its own loop: it is filled there once it shows.
  bool gefuellt = false;
  QTimer uhr;
  QObject::connect(&uhr, &QTimer::timeout, [&] {
    if (!_einheit || QApplication::activeModalWidget() != _einheit) return;
    uhr.stop();
    QApplication::setActiveWindow(_einheit);
    Tastenumgebung::klicke(_einheit->einheit);
    druecke(Qt::Key_A, Qt::ControlModifier);
    tippe(QStringLiteral("USD"));
    QTest::mouseClick(_einheit->mal, Qt::LeftButton, {}, QPoint(6, _einheit->mal->height() / 2));
    Tastenumgebung::klicke(_einheit->kurs);
    druecke(Qt::Key_A, Qt::ControlModifier);
    tippe(QStringLiteral("1,1"));
    gefuellt = true;
    QTest::mouseClick(_einheit->Button1, Qt::LeftButton);
  });
  uhr.start(10);
  waehleImDateimenue(*p.talpo, "NeueWhrung1");
  warte();
  ASSERT_TRUE(gefuellt) << (p.r.texte.empty() ? "" : p.r.texte.back());

  const auto e = lxcli::test::lxcli(c, {"umrechnen", "--einheit", "USD", "--mal", "--kurs", "1,1"});
  ASSERT_EQ(e.status, 0) << e.aus << e.fehler;
  ASSERT_FALSE(p.r.texte.empty());
  EXPECT_EQ(p.r.texte.front(), kNurGeschuetzte);
  EXPECT_EQ(e.aus.substr(0, e.aus.find('\n')), kNurGeschuetzte);
  EXPECT_EQ(p.gestartet, std::vector<fs::path>{w / "USD"});
  EXPECT_FALSE(p.talpo->isVisible());
  EXPECT_EQ(buecherText(w / "USD"), buecherText(c / "USD"));
}

// After a posting in this run the window refuses the conversion, before its window opens.
TEST(Gleichlauf, WaehrungsumrechnungNachEinerBuchungInDiesemLaufVerweigert) {
  TempVerzeichnis eltern;
  Programm p(jahresbuecher(eltern));
  Tastenumgebung::klicke(_Buchen->SollKnt);
  const std::string tag = "03.01." + std::to_string(Datum::heute().jahr());
  for (const char* feld : {"7200", "2800", "", "60"}) Tastenumgebung::feld(QString::fromUtf8(feld));
  tippe(QString::fromStdString(tag));
  druecke(Qt::Key_D, Qt::AltModifier);
  waehleImDateimenue(*p.talpo, "NeueWhrung1");
  warte();
  EXPECT_EQ(p.r.texte, std::vector<std::string>{kNurOhneEinfuegung});
  EXPECT_TRUE(!_einheit || !_einheit->isVisible());
  EXPECT_TRUE(p.talpo->isVisible());
}

// The new year from the menu, its boxes answered as a person does, against "lxcli neues-jahr":
// the same books of the new year.
TEST(Gleichlauf, NeuesJahrAusDemMenueGibtDieBuecherDesSkripts) {
  TempVerzeichnis fensterEltern, cliEltern;
  const fs::path w = jahresbuecher(fensterEltern), c = jahresbuecher(cliEltern);
  Programm p(w);
  const std::string neu = std::to_string(Datum::heute().jahr() + 1);
  p.r.eingaben = {QString(), QString::fromStdString(neu)};  // the date offered, the year typed
  waehleImDateimenue(*p.talpo, "NeuerMandant1");
  warte();
  const fs::path n = w.parent_path() / ("LX" + neu);
  ASSERT_EQ(p.gestartet, std::vector<fs::path>{n}) << (p.r.texte.empty() ? "" : p.r.texte.back());
  EXPECT_TRUE(std::find(p.r.texte.begin(), p.r.texte.end(), "Saldoübertrag von B-K-U-Konten ?") != p.r.texte.end());
  EXPECT_FALSE(p.talpo->isVisible());

  const auto e = lxcli::test::lxcli(c, {"neues-jahr", "--jahr", neu});
  ASSERT_EQ(e.status, 0) << e.aus << e.fehler;
  const fs::path nc = c.parent_path() / ("LX" + neu);
  EXPECT_EQ(buecherText(n), buecherText(nc));
  EXPECT_GT(Buecher(n, tabellenpasswort(IniDatei(n))).journal().anzahl(), 0);  // opening bookings
  EXPECT_EQ(ladeVorlagen(n), ladeVorlagen(nc));
}

}  // namespace
}  // namespace lx::test
