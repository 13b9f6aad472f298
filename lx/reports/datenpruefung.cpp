#include "reports/datenpruefung.h"

#include <algorithm>

#include "app/rueckfrage.h"
#include "booking/buchungsschutz.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/text.h"
#include "protokoll/protokollpruefung.h"

namespace lx {
namespace {

__extension__ typedef __int128 i128;

constexpr const char* kStrich = "----------------------------------------------------------------";

// "%n": thousands points, two decimals.
std::string n(Betrag b) { return formatiere(b, BetragFormat::Tausender); }

// The i-th character (0-based) of a UTF-8 text, empty when the text is shorter: a group code
// may begin with Ä, Ö or Ü, which are two bytes.
std::string zeichen(std::string_view s, size_t i) {
  const std::string anfang = schneide(s, i + 1);
  if (zeichenAnzahl(anfang) <= i) return {};
  return anfang.substr(schneide(s, i).size());
}

bool istTyp(const Konto& k, char typ) {
  return k.Typ.size() == 1 && (k.Typ[0] == typ || k.Typ[0] == typ + ('a' - 'A'));
}

bool inListe(const std::vector<std::string>& liste, std::string_view knr) {
  for (const std::string& u : liste)
    if (gleichOhneFall(u, knr)) return true;
  return false;
}

// The VAT part of a balance at 10 or 20 percent, kept to 1/10000 as the sums line shows it.
Betrag steuer(Betrag saldo, int prozent) { return *anteil(saldo, prozent, 100); }

}  // namespace

std::string schlichteZahl(long long wert, int stellen) {
  const bool negativ = wert < 0;
  unsigned long long m = negativ ? 0ULL - static_cast<unsigned long long>(wert) : static_cast<unsigned long long>(wert);
  // Beyond 15 significant digits the last decimals are rounded away, half away from zero.
  const int ueber = static_cast<int>(std::to_string(m).size()) - 15;
  if (ueber > 0 && stellen > 0) {
    const int weg = std::min(ueber, stellen);
    unsigned long long teiler = 1;
    for (int i = 0; i < weg; ++i) teiler *= 10;
    m = m / teiler + (m % teiler >= teiler / 2 ? 1 : 0);
    stellen -= weg;
  }
  std::string s = std::to_string(m);
  if (static_cast<int>(s.size()) <= stellen) s.insert(0, static_cast<size_t>(stellen) + 1 - s.size(), '0');
  std::string ganz = s.substr(0, s.size() - static_cast<size_t>(stellen));
  std::string bruch = s.substr(s.size() - static_cast<size_t>(stellen));
  while (!bruch.empty() && bruch.back() == '0') bruch.pop_back();
  std::string aus = ganz + (bruch.empty() ? "" : "," + bruch);
  if (negativ && aus != "0") aus.insert(0, "-");
  return aus;
}

Pruefergebnis pruefungsZeilen(Buecher& b, const Pruefauftrag& a, Rueckfrage& r,
                              const std::function<void(std::string_view)>& zeile) {
  Pruefergebnis e;
  zeile("Prüfung für \"" + a.verzeichnis.string() + "\" am " + formatiere(a.heute));
  zeile("");
  zeile("Journalprüfung:");

  // The unbroken run of posted and secured lines from the start against the whole ledger.
  if (stimmeAb(b).stimmt()) {
    zeile("  Saldengleichheit im JOURNAL");
  } else {
    e.journalFehler = true;
    r.meldung(kKonsistenzFehler);
  }

  const std::vector<Konto> plan = b.kontenplan().alle();
  zeile("");
  zeile("Konten für Innergemeinschaftliche Erwerbe:");
  bool ustFehler = false;
  for (const Konto& k : plan) {
    if (k.Knr.find("*E10") != std::string::npos) zeile(k.Knr + "  " + k.Name);
    if (k.Knr.find("*E20") != std::string::npos) zeile(k.Knr + "  " + k.Name);
    if (!k.UstKnt.empty() && !inListe(a.ustKonten, k.UstKnt)) {
      zeile("UST-FEHLER bei: " + k.Knr + "  " + k.Name);
      ustFehler = true;
    }
  }

  zeile("");
  zeile("Eventuelle Fehler bei der Konto-Einrichtung:");
  zeile("UST: zeigt evt. fehlenden UST % Wert");
  zeile("E,A,AE: zeigt evt. Fehler bei Gruppenzuordnung bei XY Schema (X=E, A oder B, Y=1 oder 2)");
  zeile("");

  Betrag u10, u20, v10, v20, u49, v49, summe;
  for (const Konto& k : plan) {
    const Betrag saldo = wert(k.Saldo);
    summe += saldo;
    // The second character of the group code names the rate (1 for 10, 2 for 20) except in
    // the income and expense groups.
    const std::string erste = zeichen(k.Gruppe, 0);
    if (k.UstP && *k.UstP != 0 && zeichen(formatiere(*k.UstP), 0) != zeichen(k.Gruppe, 1) && erste != "A" &&
        erste != "B" && erste != "E")
      zeile("AE: " + k.Knr + "  " + k.Name);
    if (istTyp(k, 'E')) {
      if (!k.UstKnt.empty() && !k.UstP) zeile("UST? " + k.Knr + "  " + k.Name);
      if (erste != "E") zeile("E : " + k.Knr + "  " + k.Name);
      if (k.UstP == 10) u10 += saldo;
      if (k.UstP == 20) u20 += saldo;
      if (k.UstP == Steuersatz::ausHundertsteln(490)) u49 += saldo;
    } else if (istTyp(k, 'A')) {
      if (!k.UstKnt.empty() && !k.UstP) zeile("UST? " + k.Knr);
      if (erste != "A" && erste != "B") zeile("A : " + k.Knr + "  " + k.Name);
      if (k.UstP == 10) v10 += saldo;
      if (k.UstP == 20) v20 += saldo;
      if (k.UstP == Steuersatz::ausHundertsteln(490)) v49 += saldo;
    }
  }

  zeile(kStrich);
  zeile("Summen (E/A Saldo):");
  zeile("  u10=" + n(u10) + " (" + n(steuer(u10, 10)) + ") u20=" + n(u20) + " (" + n(steuer(u20, 20)) + ")  v10=" +
        n(v10) + " (" + n(steuer(v10, 10)) + ")  v20=" + n(v20) + " (" + n(steuer(v20, 20)) + ")");
  // 4,9 % only where the chart has such accounts: the report of books with whole rates stays as it was.
  if (!u49.istNull() || !v49.istNull())
    zeile("  u4,9=" + n(u49) + " (" + n(*anteil(u49, 49, 1000)) + ")  v4,9=" + n(v49) + " (" + n(*anteil(v49, 49, 1000)) +
          ")");
  // The input tax unrounded: a tenth and a fifth of four-decimal amounts need a fifth decimal.
  const i128 vorsteuer = static_cast<i128>(v10.zehntausendstel()) + 2 * static_cast<i128>(v20.zehntausendstel());
  zeile("Summe Vorsteuer (10+20): " + schlichteZahl((v10 + v20).zehntausendstel(), 4) + "   (" +
        schlichteZahl(static_cast<long long>(vorsteuer), 5) + ")");
  zeile("Summe Saldo (muss 0 sein!): " + schlichteZahl(summe.zehntausendstel(), 4));
  e.abschlussFehler = ustFehler || !summe.istNull();
  // The change log against the tables: changes made outside the program and breaks of its chain.
  const ProtokollPruefergebnis protokoll = pruefeProtokoll(b);
  zeile("");
  zeile("Änderungsprotokoll:");
  if (protokoll.inOrdnung())
    zeile("  in Ordnung (" + std::to_string(protokoll.eintraege) + (protokoll.eintraege == 1 ? " Eintrag)" : " Einträge)"));
  for (const ProtokollBefund& x : protokoll.befunde) zeile("  " + x.text);
  e.protokollFehler = !protokoll.inOrdnung();
  return e;
}

Pruefergebnis datenpruefung(Buecher& b, const Pruefauftrag& a, Rueckfrage& r, const std::optional<OffeneZeile>& offen) {
  if (offen && offen->okImJournal && *offen->okImJournal != offen->ok && offen->buche) offen->buche();
  std::string inhalt;
  const Pruefergebnis e = pruefungsZeilen(b, a, r, [&](std::string_view z) {
    inhalt += nachCp1252(z);
    inhalt += "\r\n";
  });
  const std::filesystem::path datei = findeDatei(a.verzeichnis, kPruefungDatei);
  if (e.abschlussFehler || e.protokollFehler) r.meldung(kPruefungFehler + (a.verzeichnis / kPruefungDatei).string());
  schreibeDateiAtomar(datei, inhalt);
  return e;
}

}  // namespace lx
