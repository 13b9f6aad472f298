// The verbs of lxcli. Each reads its arguments, works on the books of the working directory
// and writes its output and messages to the given streams.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace lx {
class Berichtsseite;
class Buecher;
struct Uebersicht;
}

namespace lxcli {

struct Umgebung {
  std::filesystem::path verzeichnis;  // the working directory of the books
  std::istream& ein;
  std::ostream& aus;
  std::ostream& fehler;
  // Renders a report page as a PDF file ("druck ... --pdf DATEI"); false when the file cannot be
  // written. Empty where no PDF writer is linked.
  std::function<bool(const lx::Berichtsseite&, const std::filesystem::path&)> pdf = {};
  // Draws the overview with its charts as a PDF page ("uebersicht --pdf DATEI"); empty where no
  // chart library is linked.
  std::function<bool(const lx::Uebersicht&, const std::filesystem::path&)> uebersichtPdf = {};
  // The books a script holds open: verbs that can work on them do so instead of opening their own.
  lx::Buecher* buecher = nullptr;
};

// Exit status: 0 success, 1 refused or failed (message on fehler), 2 wrong call.
int fuehreAus(const std::vector<std::string>& argumente, Umgebung& u);
// Whether verb is one of the table of verbs.
bool istVerb(const std::string& verb);

// One line of the table of verbs: the word on the command line, its usage (what follows
// "lxcli "), what it does, and the function that runs it. A verb described together with the one
// before it ("dn | up") has no usage and no help of its own; a verb with a second form has a
// second line of the same name.
struct Verb {
  std::string_view name;
  std::string_view aufruf;
  std::string_view hilfe;
  std::function<int(const std::vector<std::string>&, Umgebung&)> funktion;
};
const std::vector<Verb>& verbtabelle();
// The usage text made from the table ("lxcli --help").
std::string verwendung();

// Single verbs.
int anlegen(const std::vector<std::string>& argumente, Umgebung& u);
int zeige(const std::vector<std::string>& argumente, Umgebung& u);
int einstellung(const std::vector<std::string>& argumente, Umgebung& u);
int passwort(const std::vector<std::string>& argumente, Umgebung& u);
int konto(const std::vector<std::string>& argumente, Umgebung& u);
int druck(const std::vector<std::string>& argumente, Umgebung& u);
int suche(const std::vector<std::string>& argumente, Umgebung& u);
// The booking window's verbs (status, zeile, dn, up, einfuegen, loeschen, the date, statement
// and document buttons, the tools vorlage, tausch, euro and kontosuche) and skript, which runs many commands in one booking window's run.
std::function<int(const std::vector<std::string>&, Umgebung&)> buchungsverb(const std::string& verb);
int skript(const std::vector<std::string>& argumente, Umgebung& u);
// VAT closing, booking protection and the consistency check of journal and ledger.
int ust(const std::vector<std::string>& argumente, Umgebung& u);
int sperren(const std::vector<std::string>& argumente, Umgebung& u);
int freigeben(const std::vector<std::string>& argumente, Umgebung& u);
int pruefeOk(const std::vector<std::string>& argumente, Umgebung& u);
// The income-expense statement (exit 1 when [Firmenkennungen] has no entries).
int ear(const std::vector<std::string>& argumente, Umgebung& u);
// The intra-community acquisitions report ("UST Voranmeldung.txt").
int ig(const std::vector<std::string>& argumente, Umgebung& u);
int u30(const std::vector<std::string>& argumente, Umgebung& u);
// The data check ("prüfung.txt"; 1 when it reported an error) and the ledger export ("konten.csv").
int pruefen(const std::vector<std::string>& argumente, Umgebung& u);
int exportiere(const std::vector<std::string>& argumente, Umgebung& u);
// A bank statement file (camt.053, MT940, CSV) into prepared journal lines.
int importiere(const std::vector<std::string>& argumente, Umgebung& u);

// The multi-year tables: rebuilt from the year directories; one account over the years.
int mehrjahr(const std::vector<std::string>& argumente, Umgebung& u);
int vorjahre(const std::vector<std::string>& argumente, Umgebung& u);
// "knt9plan" or "journal9" of the working directory as tab-separated text.
void zeigeMehrjahr(const std::filesystem::path& verzeichnis, const std::string& tabelle, std::ostream& aus);
// Backups of the books: make one, list them, restore one.
int sicherung(const std::vector<std::string>& argumente, Umgebung& u);
// New year, currency conversion and budget overwrite.
int neuesJahr(const std::vector<std::string>& argumente, Umgebung& u);
int umrechnen(const std::vector<std::string>& argumente, Umgebung& u);
int budget(const std::vector<std::string>& argumente, Umgebung& u);
// The year at a glance: its figures as tab-separated text, or its page with the charts as a PDF.
int uebersicht(const std::vector<std::string>& argumente, Umgebung& u);

// The change log: entries by period, operation, account or booking number, or its check (exit 1
// when it finds a break or a change made outside the program); the export for a tax audit.
int protokoll(const std::vector<std::string>& argumente, Umgebung& u);
int pruefexport(const std::vector<std::string>& argumente, Umgebung& u);

// "journal", "kontoplan" or "konten" of open books as tab-separated text.
void zeigeTabelle(lx::Buecher& b, const std::string& tabelle, std::ostream& aus);

// A wrong call: prints the usage line of the verb and returns 2.
int falscherAufruf(Umgebung& u, const std::string& verwendung);
// The file "--pdf DATEI" names, relative to the books; Fehler when it is no PDF writer here or
// when the name would replace a file of the books (checked before the verb does anything).
std::filesystem::path pdfZiel(const Umgebung& u, const std::string& datei);

}  // namespace lxcli
