/*
 * Finds the verb named by the first command-line word in the verb table and runs its function on
 * the remaining words. The same table builds the usage text. Before the verb runs, fuehreAus
 * settles an unfinished multi-file change and checks the settings file. A Fehler becomes its
 * message and exit 1, any other exception a generic message and exit 1, and a wrong call exit 2.
 * pdfZiel and falscherAufruf are helpers the verbs share.
 */
#include "befehle.h"

#include <ostream>

#include "data/dateien.h"
#include "data/inidatei.h"
#include "data/fortsetzung.h"
#include "data/systemfehler.h"
#include "report/berichtsziel.h"

namespace lxcli {

namespace {

// The first and the help line of the usage text.
constexpr const char* kAufrufzeile = "Aufruf: lxcli [-C VERZEICHNIS] VERB [ARGUMENTE]\n";

// The help texts begin in this column; a longer usage is followed by three blanks.
constexpr std::size_t kHilfespalte = 37;

}  // namespace

// The table's order is the help text's order. Lookup takes the first entry with a name, and both
// "zeige" lines run the same function.
const std::vector<Verb>& verbtabelle() {
  // A line break in the usage continues it on the next line (indented by the text after the
  // break); a usage that ends with one puts its help on a line of its own.
  static const std::vector<Verb> tabelle = {
      {"anlegen", "anlegen [--muster]", "neue Bücher im aktuellen Verzeichnis anlegen", anlegen},
      {"zeige", "zeige journal|kontoplan|konten", "Tabelle als Text (tabulatorgetrennt) ausgeben", zeige},
      {"zeige", "zeige knt9plan|journal9", "Mehrjahrestabelle als Text (tabulatorgetrennt) ausgeben", zeige},
      {"einstellung", "einstellung SEKTION SCHLUESSEL [WERT]", "Einstellung lesen oder schreiben", einstellung},
      {"passwort", "passwort tabelle|schutz", "Passwort setzen (von der Standardeingabe)", passwort},
      {"konto",
       "konto neu|aendern|loeschen|schutz --Knr KNR [--Typ T] [--Name N] [--UstKnt K]\n"
       "      [--UstP P] [--Budget B] [--Gruppe G] [--Seite S] [--ja|--nein]",
       "Konto nach den Kontoplanregeln", konto},
      {"druck",
       "druck (journal [--modus N|--ab BNR] | konten [--modus 1|2|3] [--konto KNR]\n"
       "      | kontoplan [--modus 0|1] | gruppensummen) [--pdf DATEI]",
       "Druckliste als Text oder PDF-Datei ausgeben", druck},
      {"suche", "suche journal TEXT", "Journal vom neuesten Eintrag rückwärts durchsuchen", suche},
      {"status", "status", "aktuelle Buchungszeile und Werte des Buchungsfensters", buchungsverb("status")},
      {"zeile",
       "zeile [--SollKnt K] [--HabenKnt K] [--SollBetrag B] [--HabenBetrag B] [--Datum D]\n"
       "      [--Anr N] [--Beleg T] [--Buchtext T]",
       "Felder der aktuellen Zeile eingeben", buchungsverb("zeile")},
      {"dn", "dn | up", "buchen und weiter | vorige Buchung zurücknehmen", buchungsverb("dn")},
      {"up", "", "", buchungsverb("up")},
      {"einfuegen", "einfuegen | loeschen [--ja|--nein]", "Zeile einfügen | aktuelle Zeile löschen",
       buchungsverb("einfuegen")},
      {"loeschen", "", "", buchungsverb("loeschen")},
      {"datumplus", "datumplus|datumminus|anrplus|anrminus|belegplus|belegminus", "Knöpfe +/- des Buchungsfensters",
       buchungsverb("datumplus")},
      {"datumminus", "", "", buchungsverb("datumminus")},
      {"anrplus", "", "", buchungsverb("anrplus")},
      {"anrminus", "", "", buchungsverb("anrminus")},
      {"belegplus", "", "", buchungsverb("belegplus")},
      {"belegminus", "", "", buchungsverb("belegminus")},
      {"vorlage", "vorlage speichern|loeschen [TEXT]",
       "Buchungstext als Vorlage speichern | aus den Vorlagen löschen", buchungsverb("vorlage")},
      {"tausch", "tausch", "SOLL und HABEN der aktuellen Zeile vertauschen", buchungsverb("tausch")},
      {"euro", "euro mal|durch [--kurs K] | euro zurueck",
       "HABEN-Betrag mal | durch Kurs umrechnen | alter Betrag", buchungsverb("euro")},
      {"kontosuche", "kontosuche [BEGRIFF] [--SollKnt|--HabenKnt]",
       "Kontoplan rückwärts durchsuchen | Suche fortsetzen", buchungsverb("kontosuche")},
      {"skript", "skript DATEI|- [--weiter|--alles-oder-nichts]",
       "viele Befehle in einem Lauf des Buchungsfensters", skript},
      {"ust", "ust [--Buchungstext T] [--Beleg T] [--Datum D] [--nein] [--pdf DATEI]",
       "UST-Abschluss und Voranmeldung", ust},
      {"u30", "u30 --monat MM.JJJJ | --quartal Q.JJJJ [--bis ...] [--datei DATEI]",
       "Datei für FinanzOnline (U30) aus dem Journal", u30},
      {"sperren", "sperren [--nein] | freigeben",
       "Buchungsschutz setzen | aufheben (Passwort von der Standardeingabe)", sperren},
      {"freigeben", "", "", freigeben},
      {"pruefe-ok", "pruefe-ok", "Journal und Hauptbuch abstimmen", pruefeOk},
      {"ear", "ear", "EA Rechnungen EAR<Jahr><Kennung>.txt und EAR-FIAMsummen.txt schreiben", ear},
      {"ig", "ig [--monatlich|--quartal] [--pdf DATEI]", "IG-Erwerb für die UST Voranmeldung", ig},
      {"pruefen", "pruefen", "Datenprüfung, Ergebnis in \"prüfung.txt\"", pruefen},
      {"export", "export", "Kontoplan und Hauptbuch in \"konten.csv\" (tabulatorgetrennt)", exportiere},
      {"import", "import DATEI [--konto KNR] [--format camt|mt940|csv-george|csv-elba|csv-NAME] [--probe]\n",
       "Bankauszug als vorbereitete Buchungszeilen übernehmen (--probe: nur zeigen)", importiere},
      {"mehrjahr", "mehrjahr", "Knt9plan und Journal9 mit den Daten der sieben Vorjahre erzeugen", mehrjahr},
      {"vorjahre", "vorjahre KNR [--suche TEXT]",
       "Konto über die Jahre: Jahreswerte, Hochrechnung, Suche in alten Journalen", vorjahre},
      {"sicherung", "sicherung anlegen|liste|zurueck NAME", "Sicherung der Bücher anlegen | auflisten | zurückholen",
       sicherung},
      {"neues-jahr", "neues-jahr --jahr J [--datum TT.MM.JJJJ] [--saldouebertrag ja|nein] [--ueberschreiben ja|nein]",
       "neues Jahr einrichten", neuesJahr},
      {"umrechnen", "umrechnen --einheit TEXT (--mal|--durch) --kurs K [--ueberschreiben ja|nein]",
       "Kopie in neuer Währung", umrechnen},
      {"budget", "budget [--ja|--nein]", "Budget mit Saldo überschreiben", budget},
      {"protokoll",
       "protokoll [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] [--vorgang T] [--konto K] [--bnr N] [--pdf DATEI]\n"
       "          [--pruefen]",
       "Änderungsprotokoll zeigen | prüfen (Kette und Tabellen)", protokoll},
      {"pruefexport", "pruefexport [--ziel ORDNER]",
       "Export für die Außenprüfung (CSV und Beschreibung, Ordner \"Außenprüfung\")", pruefexport},
      {"uebersicht", "uebersicht [--jahr J] [--kennung K]... [--monatlich|--quartal] [--pdf DATEI]\n",
       "Jahresübersicht: Zahlen tabulatorgetrennt | Seite mit Diagrammen als PDF", uebersicht},
  };
  return tabelle;
}

std::string verwendung() {
  std::string text = kAufrufzeile;
  for (const Verb& v : verbtabelle()) {
    // Verbs described together with the line before them have no usage of their own and are left
    // out of the help.
    if (v.aufruf.empty()) continue;
    std::string zeilen = "  ";
    // Each line break becomes a break plus the two-blank indent; the blanks after the break in the
    // usage add the further indent.
    for (const char c : v.aufruf) zeilen += c == '\n' ? std::string("\n  ") : std::string(1, c);
    // spalte is the length of the last output line. "  status" is 8 long, so 29 blanks bring its
    // help to column 37. A usage ending in a break leaves the last line at "  ", so its help
    // stands alone on the next line at column 37.
    const std::size_t spalte = zeilen.size() - (zeilen.rfind('\n') == std::string::npos ? 0 : zeilen.rfind('\n') + 1);
    // A usage line already at or past column 37 gets three blanks instead.
    zeilen += spalte < kHilfespalte ? std::string(kHilfespalte - spalte, ' ') : std::string(3, ' ');
    text += zeilen + std::string(v.hilfe) + "\n";
  }
  return text;
}

namespace {

// Linear search; returns a pointer into the static table, or null for an unknown name.
const Verb* findeVerb(const std::string& name) {
  for (const Verb& v : verbtabelle())
    if (v.name == name) return &v;
  return nullptr;
}

}  // namespace

bool istVerb(const std::string& verb) { return findeVerb(verb) != nullptr; }

// A PDF is refused when no writer is linked. The name is resolved against the books' directory; an
// absolute name replaces that directory under std::filesystem's / rule.
std::filesystem::path pdfZiel(const Umgebung& u, const std::string& datei) {
  if (!u.pdf) throw lx::Fehler("Dieses Programm schreibt keine PDF-Dateien.");
  const std::filesystem::path ziel = std::filesystem::absolute(u.verzeichnis / datei);
  // pruefeBerichtsziel throws a Fehler when the target would replace a file of the books.
  lx::pruefeBerichtsziel(u.verzeichnis, ziel);
  return ziel;
}

int falscherAufruf(Umgebung& u, const std::string& verwendung) {
  u.fehler << "Falscher Aufruf. Richtig: lxcli " << verwendung << "\n";
  return 2;
}

// No arguments prints the usage on the error stream and returns 2; the help options print it on
// the output stream and return 0.
int fuehreAus(const std::vector<std::string>& argumente, Umgebung& u) {
  if (argumente.empty()) {
    u.fehler << verwendung();
    return 2;
  }
  if (argumente[0] == "--help" || argumente[0] == "--hilfe" || argumente[0] == "-h") {
    u.aus << verwendung();
    return 0;
  }
  const Verb* verb = findeVerb(argumente[0]);
  if (!verb) {
    // An unknown verb gets the full usage after its message.
    u.fehler << "Unbekanntes Verb \"" << argumente[0] << "\".\n" << verwendung();
    return 2;
  }
  try {
    // Listing and restoring the backups work on damaged books too.
    const bool sicherungLesen = argumente[0] == "sicherung" && argumente.size() > 1 && argumente[1] != "anlegen";
    // A change of several files that ended without its commit (a script run as one step, a
    // password change, a restore) is settled before anything reads the settings it may have changed.
    try {
      // Skipped while a script holds the books open.
      if (!u.buecher) lx::setzeVorgaengeFort(u.verzeichnis);
    } catch (const lx::Fehler&) {
      // For listing or restoring backups, a failure here is ignored so that damaged books can
      // still be restored.
      if (!sicherungLesen) throw;
    }
    // A settings file that is no text stops every verb before it reads a default from it.
    if (!sicherungLesen) lx::IniDatei(u.verzeichnis).pruefe();
    // The verb receives only the words after its name.
    return verb->funktion(std::vector<std::string>(argumente.begin() + 1, argumente.end()), u);
  } catch (const lx::Fehler& f) {
    // Fehler messages are printed as they stand, with exit 1.
    u.fehler << f.what() << "\n";
    return 1;
  } catch (...) {
    // What no verb handled ends the call, never the program; the message names no English text.
    u.fehler << lx::unerwarteterFehler(std::current_exception()) << "\n";
    return 1;
  }
}

}  // namespace lxcli
