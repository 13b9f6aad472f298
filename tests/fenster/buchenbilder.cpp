// Pictures of the booking window inside the main window at the usual screen sizes, with the
// focus in a coloured field and umlauts in the texts, and each field enlarged four times:
//   QT_QPA_PLATFORM=offscreen lx_buchenbilder ZIELVERZEICHNIS
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <filesystem>
#include <iostream>

#include "app/lx_main.h"
#include "app/lxhilfen.h"
#include "app/lxschale.h"
#include "app/rueckfrage.h"
#include "booking/lxbuchen.h"
#include "data/neuebuecher.h"

namespace fs = std::filesystem;

namespace {

// A shell whose oeffne reports success for every URL and opens nothing.
struct StilleSchale : lxq::Schale {
  bool oeffne(const QUrl&) override { return true; }
};

// Five rounds of event processing let showing, focus changes and repaints settle before a picture
// is grabbed.
void warte() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

void speichere(const QImage& bild, const fs::path& datei) {
  // A failed save is reported on stderr, but the path is still printed on stdout.
  if (!bild.save(QString::fromStdString(datei.string()))) std::cerr << "nicht gespeichert: " << datei << "\n";
  std::cout << datei.string() << "\n";
}

// The field and a margin around it, enlarged.
QImage vergroessert(QWidget* fenster, QWidget* feld) {
  const QImage ganz = fenster->grab().toImage();
  // The field's rectangle grows by 4 pixels on each side and is mapped into the window's
  // coordinates: a 200x24 field gives 208x32 at (x-4, y-4).
  const QRect r(feld->mapTo(fenster, QPoint(-4, -4)), feld->size() + QSize(8, 8));
  // FastTransformation enlarges without smoothing, so 208x32 becomes 832x128 with each pixel a
  // sharp 4x4 block.
  return ganz.copy(r).scaled(r.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  lxq::ladeQtUebersetzung(app);
  // The arguments are checked only after QApplication is built, because it removes the Qt options
  // it recognises from argc and argv.
  if (argc != 2) {
    std::cerr << "Aufruf: lx_buchenbilder ZIELVERZEICHNIS\n";
    return 2;
  }
  const fs::path ziel = fs::absolute(argv[1]);
  for (const QSize groesse : {QSize(1024, 768), QSize(1600, 1000)}) {
    const std::string name = std::to_string(groesse.width()) + "x" + std::to_string(groesse.height());
    const fs::path buecher = ziel / ("buecher-" + name);
    // The books are removed and created again, so each size starts from fresh books.
    fs::remove_all(buecher);
    fs::create_directories(buecher);
    lx::legeNeueBuecherAn(buecher, true);
    lx::SkriptRueckfrage r;
    StilleSchale schale;
    T_Talpo talpo(buecher, r, schale);
    talpo.resize(groesse);
    talpo.show();
    QApplication::setActiveWindow(&talpo);
    talpo.erzeugeKindfenster();
    _Buchen->showNormal();
    talpo.bringeNachVorn(_Buchen);
    warte();
    const auto tippe = [](QWidget* w, const QString& text) {
      w->setFocus();
      warte();
      // A combo box gets edit text; any other widget is taken to be a line edit.
      if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
      else static_cast<QLineEdit*>(w)->setText(text);
    };
    tippe(_Buchen->SollKnt, QStringLiteral("7700"));
    tippe(_Buchen->HabenKnt, QStringLiteral("2800"));
    tippe(_Buchen->HabenBetrag, QStringLiteral("1.234,56"));
    tippe(_Buchen->Anr, QStringLiteral("1"));
    tippe(_Buchen->Beleg, QStringLiteral("R-4711"));
    tippe(_Buchen->Buchtext, QStringLiteral("PRÜFEN: Öl, Übertrag, Ärger – äöü ß"));
    warte();
    speichere(talpo.grab().toImage(), ziel / ("buchen-" + name + "-buchtext.png"));
    speichere(vergroessert(&talpo, _Buchen->Buchtext), ziel / ("buchen-" + name + "-buchtext-4x.png"));
    // SollBetrag is given its own text again, so only the focus moves and the field is pictured
    // with the focus in it.
    tippe(_Buchen->SollBetrag, _Buchen->SollBetrag->text());
    warte();
    speichere(vergroessert(&talpo, _Buchen->SollBetrag), ziel / ("buchen-" + name + "-sollbetrag-4x.png"));
    speichere(vergroessert(&talpo, _Buchen->meldung), ziel / ("buchen-" + name + "-meldung-4x.png"));
    speichere(_Buchen->grab().toImage(), ziel / ("buchen-" + name + "-fenster.png"));
  }
  return 0;
}
