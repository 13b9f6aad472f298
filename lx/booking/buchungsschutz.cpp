// Securing posted lines, releasing them with the protection password, and the consistency check
// that the click on Ok runs first.
#include "booking/buchungsschutz.h"

#include <utility>
#include <vector>

#include "app/rueckfrage.h"
#include "booking/buchen.h"
#include "data/buecher.h"
#include "data/einstellungen.h"
#include "data/passwort.h"

namespace lx {

Abstimmung stimmeAb(Buecher& b) {
  Abstimmung a;
  std::tie(a.journalSoll, a.journalHaben) = b.journal().summenGebucht();
  std::tie(a.hauptbuchSoll, a.hauptbuchHaben) = b.konten().summen();
  return a;
}

void Buchen::datumVomVorgaenger() {
  speichere();
  const DatumFeld d = pos_ > 1 ? b_.journal().lese(pos_ - 1).Datum : zeile_.Datum;
  w_.datumVorgaenger = d.value_or(Datum{});
}

bool Buchen::BuchenVerbotenClick() {
  return arbeitsgang([this] {
    datumVomVorgaenger();
    const Datum datum = zeile_.Datum.value_or(Datum{});
    if (!(datum > w_.datumVorgaenger)) {
      meldungsbox("Bitte zuerst Datum aktueller Buchung auf nächsten Tag stellen");
      return false;
    }
    const Datum bis = datum - 1;
    if (!r_.frage(Frage::BuchungsschutzSetzen, "Sind alle Buchungen (auch UST-Abschluß) bis zum " + formatiere(bis) +
                  " gebucht und sollen für jede weitere Manipulation geschützt werden?"))
      return false;
    w_.datumGesichert = bis;
    // Back from the line before the current one to the first line secured earlier: securing
    // again only marks what was posted since.
    Journal& j = b_.journal();
    for (int64_t p = pos_ - 1; p >= 1; --p) {
      JournalZeile z = j.lese(p);
      if (z.Ok == kOkGesichert) break;
      z.Ok = kOkGesichert;
      j.schreibe(p, z);
    }
    setzeGeschuetzt(ini_, bis);
    SollKntExit();
    n_.journalNeuLesen();
    return true;
  });
}

bool Buchen::OkClick(const std::optional<std::string>& okImJournalfenster) {
  if (okImJournalfenster && *okImJournalfenster != zeile_.Ok) JournalPlusClick();
  if (!stimmeAb(b_).stimmt()) meldungsbox(kKonsistenzFehler);
  if (w_.okTag != 1) return false;
  const std::optional<std::string> eingabe =
      r_.passwort(Eingabe::Schutzpasswort, "Buchungsschutz aufheben", "Passwort \"Buchungsschutz aufheben\"");
  if (!eingabe || !pruefeSchutzpasswort(ini_, *eingabe)) return false;
  return arbeitsgang([this] {
    speichere();
    w_.datumGesichert = kNichtsGesichert;
    // Every secured line before the current one. The walk ends at the current line by its
    // position: a line that moved down when one was inserted above it keeps its old number,
    // which a posted line before it may carry as well.
    Journal& j = b_.journal();
    std::vector<std::pair<int64_t, JournalZeile>> gesichert;
    j.durchlaufe(1, pos_ - 1, [&](int64_t p, const JournalZeile& z) {
      if (z.Ok == kOkGesichert) gesichert.emplace_back(p, z);
      return true;
    });
    for (auto& [p, z] : gesichert) {
      z.Ok = kOkGebucht;
      j.schreibe(p, z);
    }
    setzeGeschuetzt(ini_, kNichtsGesichert);
    SollKntExit();
    n_.journalNeuLesen();
    return true;
  });
}

}  // namespace lx
