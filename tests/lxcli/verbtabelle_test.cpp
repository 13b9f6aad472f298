// The table of verbs is the one list of what lxcli understands: the usage text is made from it,
// and the manual page and the README must describe every verb with every option and every fixed
// word of its usage.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "befehle.h"
#include "hilfen/lxcli.h"

namespace {

std::string lies(const std::string& datei) {
  std::ifstream ein(std::string(QUELL_VERZEICHNIS) + "/" + datei);
  std::stringstream s;
  s << ein.rdbuf();
  return s.str();
}

// The words of a text: letters (also umlauts), digits and hyphens; "--kurs" and "neues-jahr"
// are one word each.
std::set<std::string> woerter(const std::string& text) {
  std::set<std::string> w;
  std::string wort;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || b >= 0x80 || c == '-' || c == '_') {
      wort += c;
    } else if (!wort.empty()) {
      w.insert(wort);
      wort.clear();
    }
  }
  if (!wort.empty()) w.insert(wort);
  return w;
}

// What a reader must find beside the verb: the options ("--monat") and the fixed words of its
// usage ("knt9plan", "zurueck"); names in capitals stand for the user's values.
std::vector<std::string> pflichtwoerter(std::string_view aufruf) {
  std::vector<std::string> p;
  for (const std::string& w : woerter(std::string(aufruf))) {
    const bool option = w.rfind("--", 0) == 0;
    const bool festesWort = std::regex_match(w, std::regex("[a-z][a-z0-9-]*"));
    if (option || festesWort) p.push_back(w);
  }
  return p;
}

// One description of one or more verbs: the words of its head (where the verb is named) and of
// the whole description.
struct Eintrag {
  std::set<std::string> kopf, alles;
};

// The manual page's entries under VERBEN: each ".TP" with its tag line and its paragraph, the
// roff escapes taken out ("\-" is a hyphen, "\fI" a font change).
std::vector<Eintrag> handbuchEintraege(const std::string& roff) {
  std::vector<std::string> zeilen;
  std::istringstream ein(roff);
  for (std::string z; std::getline(ein, z);) {
    z = std::regex_replace(z, std::regex(R"(\\-)"), "-");
    z = std::regex_replace(z, std::regex(R"(\\f[BIRP])"), " ");
    zeilen.push_back(z);
  }
  std::vector<Eintrag> e;
  bool verben = false;
  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    if (zeilen[i].rfind(".SH", 0) == 0) verben = zeilen[i] == ".SH VERBEN";
    if (!verben || zeilen[i] != ".TP" || i + 1 >= zeilen.size()) continue;
    Eintrag neu;
    neu.kopf = woerter(zeilen[i + 1]);
    for (std::size_t j = i + 1; j < zeilen.size() && zeilen[j] != ".TP" && zeilen[j].rfind(".SH", 0) != 0; ++j)
      neu.alles.merge(woerter(zeilen[j]));
    e.push_back(neu);
  }
  return e;
}

// The README's table of verbs under "## lxcli": one entry per row, its head the first cell.
std::vector<Eintrag> readmeEintraege(const std::string& md) {
  std::vector<Eintrag> e;
  std::istringstream ein(md);
  bool abschnitt = false;
  for (std::string z; std::getline(ein, z);) {
    if (z.rfind("## ", 0) == 0) abschnitt = z == "## lxcli";
    if (!abschnitt || z.rfind("| `", 0) != 0) continue;
    const std::size_t ende = z.find("` |");
    if (ende == std::string::npos) continue;
    e.push_back({woerter(z.substr(0, ende)), woerter(z)});
  }
  return e;
}

// What is missing in a document: every verb must be named in the head of an entry, and the
// entries that name it there must hold the options and fixed words of its usage (a verb named
// in another verb's usage, "sperren [--nein] | freigeben", is checked as a verb of its own).
std::vector<std::string> fehlendeAngaben(const std::vector<Eintrag>& eintraege) {
  std::set<std::string> verben;
  for (const lxcli::Verb& v : lxcli::verbtabelle()) verben.insert(std::string(v.name));
  std::vector<std::string> fehlt;
  for (const lxcli::Verb& v : lxcli::verbtabelle()) {
    const std::string name(v.name);
    std::set<std::string> beschrieben;
    bool genannt = false;
    for (const Eintrag& e : eintraege) {
      if (!e.kopf.count(name)) continue;
      beschrieben.insert(e.alles.begin(), e.alles.end());
      genannt = true;
    }
    if (!genannt) fehlt.push_back(name + ": nicht beschrieben");
    for (const std::string& w : pflichtwoerter(v.aufruf))
      if (genannt && !verben.count(w) && !beschrieben.count(w)) fehlt.push_back(std::string(v.aufruf) + ": " + w);
  }
  return fehlt;
}

// What the verbs' parsers accept, read from lxcli's sources: every option they compare an
// argument with (a literal that is a whole option, "--pdf") and the usage each parser prints on a
// wrong call ("Falscher Aufruf. Richtig: lxcli …", the literal given to falscherAufruf or kept
// in a constant k…Aufruf). Keyed by the file name.
struct Quelle {
  std::set<std::string> optionen;
  std::vector<std::string> aufrufe;
};

std::string literaleZusammen(const std::string& folge) {
  std::string s;
  static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  for (auto it = std::sregex_iterator(folge.begin(), folge.end(), literal); it != std::sregex_iterator(); ++it)
    s += (*it)[1].str();
  return s;
}

Quelle liesQuelle(const std::string& text) {
  Quelle q;
  static const std::regex option(R"re("(--[A-Za-z][A-Za-z0-9-]*)")re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    q.optionen.insert((*it)[1].str());
  static const std::regex aufruf(
      R"re(falscherAufruf\(u,\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)|k\w*Aufruf\s*=\s*((?:"(?:[^"\\]|\\.)*"\s*)+);)re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), aufruf); it != std::sregex_iterator(); ++it)
    q.aufrufe.push_back(literaleZusammen((*it)[1].matched ? (*it)[1].str() : (*it)[2].str()));
  return q;
}

std::map<std::string, Quelle> lxcliQuellen() {
  std::map<std::string, Quelle> q;
  for (const auto& e : std::filesystem::directory_iterator(std::string(QUELL_VERZEICHNIS) + "/lxcli")) {
    const std::string name = e.path().filename().string();
    // The table itself and the program's own options before the verb.
    if (e.path().extension() != ".cpp" || name == "befehle.cpp" || name == "main.cpp") continue;
    q[name] = liesQuelle(lies("lxcli/" + name));
  }
  return q;
}

// The usage line of each verb in the table; a verb without one ("up") is described by the line
// before it ("dn | up"), and a verb with two lines ("zeige") by both.
std::map<std::string, std::string> tabellenaufrufe() {
  std::map<std::string, std::string> a;
  std::string zuletzt;
  for (const lxcli::Verb& v : lxcli::verbtabelle()) {
    if (!v.aufruf.empty()) zuletzt = std::string(v.aufruf);
    a[std::string(v.name)] += zuletzt + "\n";
  }
  return a;
}

// An option that a parser accepts but its own usage does not name, or that a parser's usage
// names but the verb's line in the table does not.
std::vector<std::string> ungenannteOptionen(const std::map<std::string, Quelle>& quellen,
                                            const std::map<std::string, std::string>& tabelle) {
  std::vector<std::string> fehlt;
  for (const auto& [datei, q] : quellen) {
    std::set<std::string> genannt;
    for (const std::string& a : q.aufrufe) genannt.merge(woerter(a));
    for (const std::string& o : q.optionen)
      if (!genannt.count(o)) fehlt.push_back(datei + ": " + o + " fehlt in der Aufrufzeile des Verbs");
    for (const std::string& a : q.aufrufe) {
      const std::string verb = a.substr(0, a.find_first_of(" |"));
      const auto zeile = tabelle.find(verb);
      if (zeile == tabelle.end()) continue;  // no verb's usage ("VERB")
      const std::set<std::string> inTabelle = woerter(zeile->second);
      for (const std::string& w : woerter(a))
        if (w.rfind("--", 0) == 0 && !inTabelle.count(w)) fehlt.push_back(verb + ": " + w + " fehlt in der Verbtabelle");
    }
  }
  return fehlt;
}

std::string zeilenweise(const std::vector<std::string>& z) {
  std::string s;
  for (const std::string& x : z) s += x + "\n";
  return s;
}

TEST(Verbtabelle, HandbuchUndReadmeBeschreibenJedesVerbMitAllenOptionen) {
  const std::vector<Eintrag> handbuch = handbuchEintraege(lies("paket/lxcli.1"));
  const std::vector<Eintrag> readme = readmeEintraege(lies("README.md"));
  ASSERT_GT(handbuch.size(), 20u);
  ASSERT_GT(readme.size(), 30u);
  EXPECT_EQ(zeilenweise(fehlendeAngaben(handbuch)), "") << "paket/lxcli.1";
  EXPECT_EQ(zeilenweise(fehlendeAngaben(readme)), "") << "README.md";
  // The options before the verb.
  const std::set<std::string> handbuchWoerter = woerter(std::regex_replace(lies("paket/lxcli.1"), std::regex(R"(\\-)"), "-"));
  const std::set<std::string> readmeWoerter = woerter(lies("README.md"));
  for (const char* option : {"-C", "-h", "--hilfe", "--help"}) {
    EXPECT_TRUE(handbuchWoerter.count(option)) << option;
    EXPECT_TRUE(readmeWoerter.count(option)) << option;
  }
}

// The check above must see a verb or an option that a document leaves out.
TEST(Verbtabelle, DieDokumentpruefungFindetFehlendeVerbenUndOptionen) {
  std::string roff = lies("paket/lxcli.1");
  roff = std::regex_replace(roff, std::regex(R"(\\-\\-alles\\-oder\\-nichts)"), "");
  roff = std::regex_replace(roff, std::regex(R"(\.BR "zeige knt9plan")"), ".BR \"knt9plan\"");
  const std::string fehlt = zeilenweise(fehlendeAngaben(handbuchEintraege(roff)));
  EXPECT_NE(fehlt.find(": --alles-oder-nichts\n"), std::string::npos) << fehlt;
  EXPECT_NE(fehlt.find("zeige knt9plan|journal9: knt9plan\n"), std::string::npos) << fehlt;
  std::string md = lies("README.md");
  const std::size_t budget = md.find("| `budget");
  ASSERT_NE(budget, std::string::npos);
  md.erase(budget, md.find('\n', budget) - budget);
  EXPECT_NE(zeilenweise(fehlendeAngaben(readmeEintraege(md))).find("budget: nicht beschrieben"), std::string::npos);
}

// Every option a verb's parser accepts is named in the usage it prints on a wrong call and in its
// line of the table (so in --help, and through the test above in the manual page and the README).
TEST(Verbtabelle, JedeOptionDerParserStehtInDerAufrufzeile) {
  const auto quellen = lxcliQuellen();
  ASSERT_GT(quellen.size(), 10u);
  std::size_t optionen = 0, aufrufe = 0;
  for (const auto& [datei, q] : quellen) {
    optionen += q.optionen.size();
    aufrufe += q.aufrufe.size();
  }
  ASSERT_GT(optionen, 40u);  // the sources were read
  ASSERT_GT(aufrufe, 30u);
  EXPECT_EQ(zeilenweise(ungenannteOptionen(quellen, tabellenaufrufe())), "");
}

// The check above must see an option missing from the table, and an option that a parser accepts
// without its usage naming it.
TEST(Verbtabelle, DieOptionspruefungFindetUngenannteOptionen) {
  auto tabelle = tabellenaufrufe();
  const std::size_t ab = tabelle["druck"].find("|--ab BNR");
  ASSERT_NE(ab, std::string::npos);
  tabelle["druck"].erase(ab, std::string("|--ab BNR").size());
  auto quellen = lxcliQuellen();
  Quelle& u30 = quellen.at("u30befehl.cpp");
  u30 = liesQuelle(lies("lxcli/u30befehl.cpp") + "\nbool neu(const std::string& w) { return w == \"--erfunden\"; }\n");
  const std::string fehlt = zeilenweise(ungenannteOptionen(quellen, tabelle));
  EXPECT_NE(fehlt.find("druck: --ab fehlt in der Verbtabelle\n"), std::string::npos) << fehlt;
  EXPECT_NE(fehlt.find("u30befehl.cpp: --erfunden fehlt in der Aufrufzeile des Verbs\n"), std::string::npos) << fehlt;
}

TEST(Verbtabelle, VerwendungNenntJedesVerbUndHilfeEndetMitNull) {
  const std::string text = lxcli::verwendung();
  EXPECT_EQ(text.rfind("Aufruf: lxcli [-C VERZEICHNIS] VERB [ARGUMENTE]\n", 0), 0u);
  const std::set<std::string> w = woerter(text);
  for (const lxcli::Verb& v : lxcli::verbtabelle()) {
    EXPECT_TRUE(w.count(std::string(v.name))) << v.name;
    EXPECT_TRUE(v.funktion) << v.name;
  }
  // Every help begins in the same column, also after a usage of two lines.
  EXPECT_NE(text.find("\n  dn | up                            buchen und weiter"), std::string::npos);
  EXPECT_NE(text.find("\n            [--pruefen]              Änderungsprotokoll"), std::string::npos);
  EXPECT_NE(text.find("[--probe]\n                                     Bankauszug"), std::string::npos);

  // The help goes to standard output with exit 0; without a verb or with an unknown one it is a
  // wrong call (2) and the usage goes to standard error. Also in the program itself.
  for (const std::string a : {"--help", "-h", "--hilfe"}) {
    const auto e = lxcli::test::lxcli(".", {a});
    EXPECT_EQ(e.status, 0) << a;
    EXPECT_EQ(e.aus, text) << a;
    EXPECT_EQ(e.fehler, "") << a;
  }
  const auto leer = lxcli::test::lxcli(".", {});
  EXPECT_EQ(leer.status, 2);
  EXPECT_EQ(leer.fehler, text);
  const auto unbekannt = lxcli::test::lxcli(".", {"--hilf"});
  EXPECT_EQ(unbekannt.status, 2);
  EXPECT_EQ(unbekannt.fehler, "Unbekanntes Verb \"--hilf\".\n" + text);

  FILE* p = popen((std::string(LXCLI_PFAD) + " -C / --help 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string aus;
  char puffer[4096];
  for (std::size_t n; (n = fread(puffer, 1, sizeof puffer, p)) > 0;) aus.append(puffer, n);
  const int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(aus, text);
}

}  // namespace
