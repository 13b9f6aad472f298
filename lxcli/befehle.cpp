#include "befehle.h"

#include <functional>
#include <map>
#include <ostream>

#include "data/dateien.h"
#include "data/inidatei.h"
#include "data/stapel.h"
#include "data/vorgang.h"
#include "report/berichtsziel.h"

namespace lxcli {

namespace {

const std::map<std::string, std::function<int(const std::vector<std::string>&, Umgebung&)>>& verben() {
  static const std::map<std::string, std::function<int(const std::vector<std::string>&, Umgebung&)>> v = {
      {"anlegen", anlegen},
      {"zeige", zeige},
      {"einstellung", einstellung},
      {"passwort", passwort},
      {"konto", konto},
      {"druck", druck},
      {"suche", suche},
      {"status", buchungsverb("status")},
      {"zeile", buchungsverb("zeile")},
      {"dn", buchungsverb("dn")},
      {"up", buchungsverb("up")},
      {"einfuegen", buchungsverb("einfuegen")},
      {"loeschen", buchungsverb("loeschen")},
      {"datumplus", buchungsverb("datumplus")},
      {"datumminus", buchungsverb("datumminus")},
      {"anrplus", buchungsverb("anrplus")},
      {"anrminus", buchungsverb("anrminus")},
      {"belegplus", buchungsverb("belegplus")},
      {"belegminus", buchungsverb("belegminus")},
      {"vorlage", buchungsverb("vorlage")},
      {"tausch", buchungsverb("tausch")},
      {"euro", buchungsverb("euro")},
      {"kontosuche", buchungsverb("kontosuche")},
      {"skript", skript},
      {"ust", ust},
      {"u30", u30},
      {"sperren", sperren},
      {"freigeben", freigeben},
      {"pruefe-ok", pruefeOk},
      {"ear", ear},
      {"ig", ig},
      {"pruefen", pruefen},
      {"export", exportiere},
      {"import", importiere},
      {"mehrjahr", mehrjahr},
      {"vorjahre", vorjahre},
      {"sicherung", sicherung},
      {"neues-jahr", neuesJahr},
      {"umrechnen", umrechnen},
      {"budget", budget},
      {"protokoll", protokoll},
      {"pruefexport", pruefexport},
      {"uebersicht", uebersicht},
  };
  return v;
}

constexpr const char* kHilfe =
    "Aufruf: lxcli [-C VERZEICHNIS] VERB [ARGUMENTE]\n"
    "  anlegen [--muster]                 neue Bücher im aktuellen Verzeichnis anlegen\n"
    "  zeige journal|kontoplan|konten     Tabelle als Text (tabulatorgetrennt) ausgeben\n"
    "  zeige knt9plan|journal9            Mehrjahrestabelle als Text (tabulatorgetrennt) ausgeben\n"
    "  einstellung SEKTION SCHLUESSEL [WERT]  Einstellung lesen oder schreiben\n"
    "  passwort tabelle|schutz            Passwort setzen (von der Standardeingabe)\n"
    "  konto neu|aendern|loeschen|schutz --Knr KNR [--Typ ...] [--ja|--nein]  Konto nach den Kontoplanregeln\n"
    "  druck journal|konten|kontoplan|gruppensummen [--modus N]  Druckliste als Text ausgeben\n"
    "  suche journal TEXT                 Journal vom neuesten Eintrag rückwärts durchsuchen\n"
    "  status                             aktuelle Buchungszeile und Werte des Buchungsfensters\n"
    "  zeile [--SollKnt K] [--HabenKnt K] [--SollBetrag B] [--HabenBetrag B] [--Datum D]\n"
    "        [--Anr N] [--Beleg T] [--Buchtext T]   Felder der aktuellen Zeile eingeben\n"
    "  dn | up                            buchen und weiter | vorige Buchung zurücknehmen\n"
    "  einfuegen | loeschen [--ja|--nein] Zeile einfügen | aktuelle Zeile löschen\n"
    "  datumplus|datumminus|anrplus|anrminus|belegplus|belegminus   Knöpfe +/- des Buchungsfensters\n"
    "  vorlage speichern|loeschen [TEXT]  Buchungstext als Vorlage speichern | aus den Vorlagen löschen\n"
    "  tausch                             SOLL und HABEN der aktuellen Zeile vertauschen\n"
    "  euro mal|durch [--kurs K] | euro zurueck   HABEN-Betrag mal | durch Kurs umrechnen | alter Betrag\n"
    "  kontosuche [BEGRIFF] [--SollKnt|--HabenKnt]   Kontoplan rückwärts durchsuchen | Suche fortsetzen\n"
    "  skript DATEI|- [--weiter|--alles-oder-nichts]   viele Befehle in einem Lauf des Buchungsfensters\n"
    "  ust [--Buchungstext T] [--Beleg T] [--Datum D] [--nein] [--pdf DATEI]   UST-Abschluss und Voranmeldung\n"
    "  u30 --monat MM.JJJJ | --quartal Q.JJJJ [--bis ...] [--datei DATEI]   Datei für FinanzOnline (U30) aus dem Journal\n"
    "  sperren [--nein] | freigeben       Buchungsschutz setzen | aufheben (Passwort von der Standardeingabe)\n"
    "  pruefe-ok                          Journal und Hauptbuch abstimmen\n"
    "  ear                                EA Rechnungen EAR<Jahr><Kennung>.txt und EAR-FIAMsummen.txt schreiben\n"
    "  ig [--monatlich|--quartal] [--pdf DATEI]   IG-Erwerb für die UST Voranmeldung\n"
    "  pruefen                            Datenprüfung, Ergebnis in \"prüfung.txt\"\n"
    "  export                             Kontoplan und Hauptbuch in \"konten.csv\" (tabulatorgetrennt)\n"
    "  import DATEI [--konto KNR] [--format camt|mt940|csv-george|csv-elba|csv-NAME] [--probe]\n"
    "                                     Bankauszug als vorbereitete Buchungszeilen übernehmen (--probe: nur zeigen)\n"
    "  mehrjahr                           Knt9plan und Journal9 mit den Daten der sieben Vorjahre erzeugen\n"
    "  vorjahre KNR [--suche TEXT]        Konto über die Jahre: Jahreswerte, Hochrechnung, Suche in alten Journalen\n"
    "  sicherung anlegen|liste|zurueck NAME   Sicherung der Bücher anlegen | auflisten | zurückholen\n"
    "  neues-jahr --jahr J [--datum TT.MM.JJJJ] [--saldouebertrag ja|nein] [--ueberschreiben ja|nein]   neues Jahr einrichten\n"
    "  umrechnen --einheit TEXT (--mal|--durch) --kurs K [--ueberschreiben ja|nein]   Kopie in neuer Währung\n"
    "  budget [--ja|--nein]               Budget mit Saldo überschreiben\n"
    "  protokoll [--von TT.MM.JJJJ] [--bis TT.MM.JJJJ] [--vorgang T] [--konto K] [--bnr N] [--pdf DATEI]\n"
    "            [--pruefen]              Änderungsprotokoll zeigen | prüfen (Kette und Tabellen)\n"
    "  pruefexport [--ziel ORDNER]        Export für die Außenprüfung (CSV und Beschreibung, Ordner \"Außenprüfung\")\n"
    "  uebersicht [--jahr J] [--kennung K]... [--monatlich|--quartal] [--pdf DATEI]\n"
    "                                     Jahresübersicht: Zahlen tabulatorgetrennt | Seite mit Diagrammen als PDF\n";

}  // namespace

bool istVerb(const std::string& verb) { return verben().count(verb) > 0; }

std::filesystem::path pdfZiel(const Umgebung& u, const std::string& datei) {
  if (!u.pdf) throw lx::Fehler("Dieses Programm schreibt keine PDF-Dateien.");
  const std::filesystem::path ziel = std::filesystem::absolute(u.verzeichnis / datei);
  lx::pruefeBerichtsziel(u.verzeichnis, ziel);
  return ziel;
}

int falscherAufruf(Umgebung& u, const std::string& verwendung) {
  u.fehler << "Falscher Aufruf. Richtig: lxcli " << verwendung << "\n";
  return 2;
}

int fuehreAus(const std::vector<std::string>& argumente, Umgebung& u) {
  if (argumente.empty() || argumente[0] == "--hilfe" || argumente[0] == "-h") {
    (argumente.empty() ? u.fehler : u.aus) << kHilfe;
    return argumente.empty() ? 2 : 0;
  }
  const auto verb = verben().find(argumente[0]);
  if (verb == verben().end()) {
    u.fehler << "Unbekanntes Verb \"" << argumente[0] << "\".\n" << kHilfe;
    return 2;
  }
  try {
    // Listing and restoring the backups work on damaged books too.
    const bool sicherungLesen = argumente[0] == "sicherung" && argumente.size() > 1 && argumente[1] != "anlegen";
    // A change of several files that ended without its commit (a script run as one step, a
    // password change, a restore) is settled before anything reads the settings it may have changed.
    try {
      if (!u.buecher) lx::setzeVorgaengeFort(u.verzeichnis);
    } catch (const lx::Fehler&) {
      if (!sicherungLesen) throw;
    }
    // A settings file that is no text stops every verb before it reads a default from it.
    if (!sicherungLesen) lx::IniDatei(u.verzeichnis).pruefe();
    return verb->second(std::vector<std::string>(argumente.begin() + 1, argumente.end()), u);
  } catch (const lx::Fehler& f) {
    u.fehler << f.what() << "\n";
    return 1;
  }
}

}  // namespace lxcli
