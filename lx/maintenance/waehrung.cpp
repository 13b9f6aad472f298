#include "maintenance/waehrung.h"

#include <map>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "app/rueckfrage.h"
#include "booking/buchungsschutz.h"
#include "data/buecher.h"
#include "data/dateien.h"
#include "data/einstellungen.h"
#include "data/datenbank.h"
#include "data/journal.h"
#include "data/sperre.h"
#include "data/text.h"
#include "maintenance/neubau.h"
#include "maintenance/neuesjahr.h"

namespace lx {
namespace fs = std::filesystem;
namespace {

constexpr const char* kKopierfehler = "FEHLER: Kopieren der Daten fehlgeschlagen.";

// Copied when the working directory has them; books made by this program need not.
constexpr const char* kBeiwerk[] = {"Talpo.Ini", "vorlagen.txt", "LxInfo.doc"};

class Umrechner {
 public:
  Umrechner(bool mal, Kurs kurs) : mal_(mal), kurs_(kurs) {}

  // One amount: the exact product or quotient rounded half to even to 1/10000, kept with two
  // decimals (cut toward zero) as every amount of the tables.
  Betrag betrag(Betrag alt) const {
    const auto neu = mal_ ? malKurs(alt, kurs_) : durchKurs(alt, kurs_);
    if (!neu || !imBetragsrahmen(*neu))
      throw Fehler("Ein umgerechneter Betrag ist zu groß für die Tabellen; es wurde nichts umgerechnet.");
    return schneideAufCent(*neu);
  }
  BetragFeld feld(const BetragFeld& alt) const { return alt ? BetragFeld(betrag(*alt)) : std::nullopt; }

  // The amounts of a journal line. The two sides of a line that balanced (SOLL + VAT on the
  // debit side equal to HABEN + VAT on the credit side) balance after the conversion as well:
  // SOLL and HABEN are converted, and the VAT is what makes the sides equal again, as the
  // checks derive it from the gross and the net amount. Converting the VAT on its own would
  // leave a cent of difference in many lines, and the books would fail their own check.
  void zeile(JournalZeile& z) const {
    const bool ausgeglichen =
        wert(z.SollBetrag) + wert(z.UstSoll) == wert(z.HabenBetrag) + wert(z.UstHaben);
    z.SollBetrag = feld(z.SollBetrag);
    z.HabenBetrag = feld(z.HabenBetrag);
    if (ausgeglichen && z.UstSoll) {
      z.UstHaben = feld(z.UstHaben);
      z.UstSoll = wert(z.HabenBetrag) + wert(z.UstHaben) - wert(z.SollBetrag);
    } else if (ausgeglichen && z.UstHaben) {
      z.UstHaben = wert(z.SollBetrag) - wert(z.HabenBetrag);
    } else {
      z.UstSoll = feld(z.UstSoll);
      z.UstHaben = feld(z.UstHaben);
    }
    z.SollSaldo2 = feld(z.SollSaldo2);
    z.HabenSaldo2 = feld(z.HabenSaldo2);
    z.UstSaldo2 = feld(z.UstSaldo2);
  }

 private:
  bool mal_;
  Kurs kurs_;
};

// The amounts of a posted line before and after the conversion, to find its ledger lines.
struct Gebucht {
  JournalZeile alt, neu;
};

// A ledger amount that a journal line produced takes that line's converted amount; any other
// amount is converted on its own.
BetragFeld ausJournal(const BetragFeld& betrag, const BetragFeld& alt, const BetragFeld& neu, const Umrechner& u) {
  if (betrag && wert(alt) == *betrag) return wert(neu);
  return u.feld(betrag);
}

}  // namespace

void pruefeEinheit(std::string_view einheit) {
  bool gut = !einheit.empty() && einheit.front() != '.' && einheit.front() != ' ' && einheit.back() != ' ';
  for (const unsigned char c : einheit)
    if (c < 0x20 || c == 0x7f || std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
      gut = false;
  if (!gut)
    throw Fehler("\"" + std::string(einheit) +
                 "\" ist kein möglicher Name der neuen Währung (mindestens ein Zeichen, keine Sonderzeichen).");
}

bool nurGeschuetzteBuchungen(const Journal& j) {
  bool nur = true;
  j.durchlaufe(1, j.anzahl(), [&](int64_t, const JournalZeile& z) {
    nur = z.Ok.empty() || z.Ok == kOkGesichert || z.Ok == kOkVorbereitet;
    return nur;
  });
  return nur;
}

bool pruefeVorUmrechnung(const Journal& j, bool einfuegung, Rueckfrage& r) {
  if (einfuegung) {
    r.meldung(kNurOhneEinfuegung);
    return false;
  }
  if (!nurGeschuetzteBuchungen(j)) r.meldung(kNurGeschuetzte);
  return true;
}

std::string neuesVerzeichnisText(const fs::path& arbeitsverzeichnis, std::string_view einheit) {
  std::string w = arbeitsverzeichnis.string();
  if (w.empty() || w.back() != '/') w += '/';
  return w + std::string(einheit) + "/";
}

Kurs leseKurs(std::string_view kurs) {
  const auto k = parseKurs(kurs);
  if (!k) throw Fehler("\"" + std::string(kurs) + "\" ist kein gültiger Kurs.");
  if (!k->istPositiv()) throw Fehler("Der Kurs muss größer als 0 sein.");
  return *k;
}

void rechneBuecherUm(const fs::path& dir, std::string_view passwort, bool mal, Kurs kurs) {
  const Umrechner u(mal, kurs);
  Buecher b(dir, passwort);
  {
    Buecher::Transaktion t(b);
    // The journal lines first; the posted ones are kept by booking number for the ledger.
    std::unordered_map<int32_t, Gebucht> gebucht;
    std::vector<int64_t> gebuchtePositionen;
    Journal& j = b.journal();
    for (int64_t pos = 1; pos <= j.anzahl(); ++pos) {
      JournalZeile z = j.lese(pos);
      const JournalZeile alt = z;
      u.zeile(z);
      j.schreibe(pos, z);
      if (z.Bnr && (z.Ok == kOkGebucht || z.Ok == kOkGesichert) && gebucht.try_emplace(*z.Bnr, Gebucht{alt, z}).second)
        gebuchtePositionen.push_back(pos);
    }
    for (int64_t pos = 1; pos <= b.journal1().anzahl(); ++pos) {
      JournalZeile z = b.journal1().lese(pos);
      u.zeile(z);
      b.journal1().schreibe(pos, z);
    }

    // Each account's balance is what its ledger lines do not explain (its balance before the
    // first line of the year), converted, plus its converted ledger lines; the balance stored
    // with each ledger line runs on from there, and the chart takes the last one.
    std::map<std::string, Konto> plan;
    b.kontenplan().durchlaufe([&](const Konto& k) {
      plan.emplace(k.Knr, k);
      return true;
    });
    std::map<std::string, Betrag> bewegung;
    b.konten().durchlaufe([&](const KontenZeile& z) {
      bewegung[z.Knr] += wert(z.SollBetrag) - wert(z.HabenBetrag);
      return true;
    });
    std::vector<KontenZeile> zeilen;
    b.konten().durchlaufe([&](const KontenZeile& z) {
      zeilen.push_back(z);
      return true;
    });
    std::map<std::string, Betrag> laufend;
    for (KontenZeile& z : zeilen) {
      auto it = laufend.find(z.Knr);
      if (it == laufend.end()) {
        const auto k = plan.find(z.Knr);
        const Betrag saldo = k != plan.end() ? wert(k->second.Saldo) : wert(b.konten().letzte(z.Knr)->Saldo);
        it = laufend.emplace(z.Knr, u.betrag(saldo - bewegung[z.Knr])).first;
      }
      if (const auto g = gebucht.find(z.Bnr); g != gebucht.end()) {
        const JournalZeile& alt = g->second.alt;
        const JournalZeile& neu = g->second.neu;
        if (z.Knr == alt.SollKnt) {
          z.SollBetrag = ausJournal(z.SollBetrag, alt.SollBetrag, neu.SollBetrag, u);
          z.HabenBetrag = u.feld(z.HabenBetrag);
        } else if (z.Knr == alt.HabenKnt) {
          z.SollBetrag = u.feld(z.SollBetrag);
          z.HabenBetrag = ausJournal(z.HabenBetrag, alt.HabenBetrag, neu.HabenBetrag, u);
        } else if (z.Knr == alt.UstKnt) {
          z.SollBetrag = ausJournal(z.SollBetrag, alt.UstSoll, neu.UstSoll, u);
          z.HabenBetrag = ausJournal(z.HabenBetrag, alt.UstHaben, neu.UstHaben, u);
        } else {
          z.SollBetrag = u.feld(z.SollBetrag);
          z.HabenBetrag = u.feld(z.HabenBetrag);
        }
      } else {
        z.SollBetrag = u.feld(z.SollBetrag);
        z.HabenBetrag = u.feld(z.HabenBetrag);
      }
      it->second += wert(z.SollBetrag) - wert(z.HabenBetrag);
      if (!imBetragsrahmen(it->second))
        throw Fehler("Ein umgerechneter Betrag ist zu groß für die Tabellen; es wurde nichts umgerechnet.");
      z.Saldo = it->second;
      b.konten().aendern(z);
    }
    for (auto& [knr, k] : plan) {
      const auto l = laufend.find(knr);
      k.Saldo = l != laufend.end() ? BetragFeld(l->second) : u.feld(k.Saldo);
      k.Budget = u.feld(k.Budget);
      b.kontenplan().aendern(knr, k);
    }

    // The balances after each posted line are those its ledger lines now carry.
    for (const int64_t pos : gebuchtePositionen) {
      JournalZeile z = j.lese(pos);
      const auto saldo = [&](const std::string& knr, BetragFeld& feld) {
        if (knr.empty()) return;
        if (const auto l = b.konten().finde(knr, *z.Bnr)) feld = l->Saldo;
      };
      saldo(z.SollKnt, z.SollSaldo2);
      saldo(z.HabenKnt, z.HabenSaldo2);
      saldo(z.UstKnt, z.UstSaldo2);
      j.schreibe(pos, z);
    }

    // The converted books must pass the check of journal and ledger before they are offered.
    if (!stimmeAb(b).stimmt())
      throw Fehler(std::string(kKonsistenzFehler) +
                   " Die umgerechneten Bücher stimmen nicht; es wurde nichts umgerechnet. Bitte zuerst die Bücher "
                   "prüfen (Datei, Prüfen).");
    t.bestaetige();
  }
}

void merkeUmrechnung(IniDatei& ini, const Umrechnung& u) {
  pruefeEinheit(u.einheit);
  leseKurs(u.kurs);
  setzeWaehrungstext(ini, u.einheit);
  setzeKurs(ini, u.kurs);
  setzeMultiplikation(ini, u.mal);
}

std::optional<fs::path> rechneUm(const fs::path& arbeitsverzeichnis, std::string_view passwort, const Umrechnung& u,
                                 Rueckfrage& r, const std::function<void(int)>& fortschritt) {
  pruefeEinheit(u.einheit);
  const Kurs kurs = leseKurs(u.kurs);
  const fs::path w = fs::absolute(arbeitsverzeichnis).lexically_normal();
  const fs::path n = (w / u.einheit).lexically_normal();
  std::error_code ec;
  const bool vorhanden = fs::exists(fs::symlink_status(n, ec));
  if (vorhanden && !r.frage(Frage::UeberschreibenBestaetigen, ueberschreibFrage(neuesVerzeichnisText(w, u.einheit)))) return std::nullopt;
  std::optional<BuecherSperre> sperre;
  if (vorhanden && fs::is_directory(n, ec)) sperre.emplace(n);
  if (const auto vorgang = vorhanden ? unvollendeterVorgang(n) : std::nullopt) {
    r.meldung(unvollendetMeldung(n, *vorgang));
    return std::nullopt;
  }

  Neubau bau(n, w);
  try {
    for (const char* tabelle : {kJournalDatei, kKontenplanDatei, kKontenDatei, kJournal1Datei}) {
      const fs::path quelle = findeDatei(w, tabelle);
      if (!fs::is_regular_file(quelle, ec))
        throw Fehler("Die Tabelle \"" + std::string(tabelle) + "\" fehlt.");
      bau.kopiere(quelle, tabelle);
    }
    for (const char* name : kBeiwerk) {
      const fs::path quelle = findeDatei(w, name);
      if (fs::is_regular_file(quelle, ec)) bau.kopiere(quelle, quelle.filename().string());
    }
  } catch (const Fehler& e) {
    throw Fehler(std::string(kKopierfehler) + " " + e.what() + " Die Buchhaltung bleibt unverändert.");
  }
  if (fortschritt) fortschritt(1);
  rechneBuecherUm(bau.pfad(), passwort, u.mal, kurs);
  hinterlasseProtokollVermerk(bau.pfad(), "Währungsumrechnung aus " + w.string() + " (" + (u.mal ? "mal" : "durch") +
                                              " Kurs " + u.kurs + ", Einheit " + u.einheit + ")");
  bau.fertigstellen(vorhanden);
  if (fortschritt) fortschritt(2);
  return n;
}

}  // namespace lx
