/*
 * Builds the XML file of U30 declarations for FinanzOnline from the journal. u30Datei first checks
 * the tax number from the settings. It then derives which field each VAT or income account feeds:
 * a default from the chart of accounts, overridden by the settings. berechneU30 walks the journal
 * once per period and sums booked lines into fields. u30Xml filters those fields by the rules of
 * the schema and renders them, and it appends its own hints to each declaration. The hints of
 * every step are collected in the returned U30Datei instead of failing the file.
 */
#include "finanzamt/u30.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "booking/ustmeldung.h"
#include "data/einstellungen.h"
#include "data/journal.h"
#include "data/text.h"

namespace lx {
namespace {

// The fields in the order of the schema, grouped as it groups them; "*" marks fields that take
// amounts below 0,01 (KZ000 and KZ070 from 0, the corrections with a sign).
struct Gruppe {
  const char* name;  // empty: directly in the enclosing element
  std::vector<const char*> felder;
};
// The fields are written in this order. The unnamed first group lands directly in
// LIEFERUNGEN_LEISTUNGEN_EIGENVERBRAUCH, the named ones in a subelement. A field in no group is
// never written, even if it was summed.
const std::vector<Gruppe> kLieferungen = {
    {"", {"000", "001", "021"}},
    {"STEUERFREI", {"011", "012", "015", "017", "018", "019", "016", "020"}},
    {"VERSTEUERT", {"022", "124", "029", "006", "037", "052", "007", "056", "057", "048", "044", "032"}},
};
const std::vector<Gruppe> kErwerbe = {
    {"", {"070", "071"}},
    {"VERSTEUERT_IGE", {"072", "125", "073", "008", "088", "076", "077"}},
};
const std::vector<Gruppe> kVorsteuer = {
    {"", {"060", "061", "083", "065", "066", "082", "087", "089", "064", "062", "063", "067", "090"}},
};

// Fields fed by net amounts of income accounts, and fields fed by input tax.
const std::set<std::string> kUmsatzfelder = {"011", "012", "015", "017", "018", "019", "016", "020",
                                             "022", "124", "029", "006", "037", "052", "007"};
// Neither set holds 065, 070 or 072, so u30Kennzahl rejects them as a mapping. Only the
// acquisition step of berechneU30 fills them.
const std::set<std::string> kSteuerfelder = {"060", "061", "083", "066", "082", "087",
                                             "089", "064", "062", "063", "067", "090"};
bool abNull(const std::string& kz) { return kz == "000" || kz == "070"; }
bool mitVorzeichen(const std::string& kz) { return kz == "063" || kz == "067" || kz == "090"; }
// u30Xml drops these two fields, with a hint, for any period that starts before 07/2026.
bool erstAb072026(const std::string& kz) { return kz == "124" || kz == "125"; }

// Builds the amount from integer cents, with the sign written once. For example, 12345 cents gives
// "123.45" and -5 cents gives "-0.05".
std::string punktBetrag(Betrag b) {
  const int64_t c = b.cent();
  const int64_t a = c < 0 ? -c : c;
  std::string t = std::to_string(a % 100);
  if (t.size() < 2) t.insert(0, 1, '0');
  return (c < 0 ? "-" : "") + std::to_string(a / 100) + "." + t;
}

std::string zwei(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
std::string jahrmonat(int jahr, int monat) { return std::to_string(jahr) + "-" + zwei(monat); }

// Returns the first letter of the account's Typ, in upper case. It returns '\0' for an unknown
// account or an empty Typ, which matches no branch of berechneU30.
char typ(const std::map<std::string, const Konto*>& konten, const std::string& knr) {
  const auto it = konten.find(knr);
  if (it == konten.end() || it->second->Typ.empty()) return '\0';
  const char t = it->second->Typ[0];
  return t >= 'a' && t <= 'z' ? static_cast<char>(t - 'a' + 'A') : t;
}

// Acquisitions of one marker on a line, as the acquisitions report counts them.
Betrag erwerb(const JournalZeile& z, std::string_view marke) {
  // The marker is matched as a substring, so "*E" also matches "*E20" and "*EX". That is how the
  // total for KZ070 collects every marked line. A debit adds its amount; a credit subtracts its
  // amount.
  Betrag b;
  if (z.SollKnt.find(marke) != std::string::npos) b += wert(z.SollBetrag);
  if (z.HabenKnt.find(marke) != std::string::npos) b -= wert(z.HabenBetrag);
  return b;
}

std::string betragText(Betrag b) { return formatiere(b, BetragFormat::Tausender); }

}  // namespace

U30Zeitraum u30Zeitraum(int jahr, int monat, bool monatlich) {
  if (monatlich) return {jahr, monat, monat};
  // The period becomes the quarter that holds monat. For example, monat 5 gives (4/3)*3+1 = 4, so
  // the period runs from month 4 to month 6.
  const int von = (monat - 1) / 3 * 3 + 1;
  return {jahr, von, von + 2};
}

bool u30Ab072026(const U30Zeitraum& z) { return z.jahr > 2026 || (z.jahr == 2026 && z.vonMonat >= 7); }

std::optional<std::string> u30Kennzahl(std::string_view text) {
  std::string t = grossSchreiben(trimme(text));
  // rfind with position 0 tests for a prefix, so " kz022 " becomes "022". Any other text, or a
  // field outside both sets, gives nullopt.
  if (t.rfind("KZ", 0) == 0) t.erase(0, 2);
  if (kUmsatzfelder.count(t) || kSteuerfelder.count(t)) return t;
  return std::nullopt;
}

std::vector<U30Zuordnung> u30Zuordnungen(const std::vector<Konto>& plan, const std::vector<std::string>& ustKonten,
                                         const std::vector<IniEintrag>& einstellung) {
  std::vector<U30Zuordnung> z;
  // For each VAT account, checks which accounts use it. Used only by income accounts, it gets a
  // default field by its rate. Used only by expense accounts, it gets 060. Used by both or by
  // neither, it gets no default.
  for (const std::string& knr : ustKonten) {
    U30Zuordnung e{knr, "", "", ""};
    bool einnahme = false, ausgabe = false;
    for (const Konto& k : plan) {
      if (k.UstKnt != knr || k.Typ.empty()) continue;
      // Clearing bit 0x20 turns an ASCII lower-case letter into upper case, so 'e' and 'E' are
      // treated alike.
      const char t = static_cast<char>(k.Typ[0] & ~0x20);
      einnahme = einnahme || t == 'E';
      ausgabe = ausgabe || t == 'A';
    }
    const std::optional<Steuersatz> satz = ustSatz(plan, knr).satz;
    if (einnahme && !ausgabe) {
      // The key is the rate's hundertstel() value, so a rate whose value is 2000 defaults to 022.
      // A rate not in the map leaves the default empty.
      static const std::map<int32_t, const char*> kFeld = {{2000, "022"}, {1000, "029"}, {1300, "006"}, {490, "124"}};
      const auto it = satz ? kFeld.find(satz->hundertstel()) : kFeld.end();
      if (it != kFeld.end()) e.vorgabe = it->second;
      e.grund = "Umsatzsteuer " + (satz ? formatiere(*satz) + " %" : std::string("ohne eindeutigen Satz"));
    } else if (ausgabe && !einnahme) {
      e.vorgabe = "060";
      e.grund = "Vorsteuer";
    } else {
      e.grund = einnahme ? "Erlös- und Aufwandskonten zugleich" : "von keinem Erlös- oder Aufwandskonto verwendet";
    }
    z.push_back(e);
  }
  for (const Konto& k : plan) {
    // Income accounts with no VAT account are listed as well, without a default, so the settings
    // can map their untaxed revenue.
    if (k.Typ.empty() || (k.Typ[0] & ~0x20) != 'E' || !k.UstKnt.empty()) continue;
    z.push_back({k.Knr, "", "", "Erlöse ohne Umsatzsteuer"});
  }
  for (U30Zuordnung& e : z) {
    e.kennzahl = e.vorgabe;
    // Each settings entry whose key equals the account number, ignoring case, replaces the field.
    // The last match wins. An entry that is not a valid field clears it, so that account reaches
    // no field.
    for (const IniEintrag& i : einstellung)
      if (gleichOhneFall(i.schluessel, e.knr)) e.kennzahl = u30Kennzahl(i.wert).value_or("");
  }
  return z;
}

U30Erklaerung berechneU30(const Journal& j, const std::vector<Konto>& plan, const std::vector<U30Zuordnung>& zuordnung,
                          int igProzent, const U30Zeitraum& zeitraum) {
  U30Erklaerung e;
  e.zeitraum = zeitraum;
  std::map<std::string, const Konto*> konten;
  for (const Konto& k : plan) konten.emplace(k.Knr, &k);
  std::map<std::string, std::string> feld;
  for (const U30Zuordnung& z : zuordnung) feld[z.knr] = z.kennzahl;
  std::map<std::string, Betrag> ohneFeldUmsatz, ohneFeldSteuer;
  Betrag a20, a10, a13, a49, ax, alle;
  // KZ000 is created up front, so the file reports it even when nothing was booked.
  e.felder["000"] = Betrag{};
  j.durchlaufe(1, j.anzahl(), [&](int64_t, const JournalZeile& z) {
    if (z.Ok != kOkGebucht && z.Ok != kOkGesichert) return true;
    const Datum d = z.Datum.value_or(Datum{});
    if (d.jahr() != zeitraum.jahr || d.monat() < zeitraum.vonMonat || d.monat() > zeitraum.bisMonat) return true;
    const char st = typ(konten, z.SollKnt), ht = typ(konten, z.HabenKnt);
    a20 += erwerb(z, "*E20");
    a10 += erwerb(z, "*E10");
    a13 += erwerb(z, "*E13");
    a49 += erwerb(z, "*E49");
    ax += erwerb(z, "*EX");
    alle += erwerb(z, "*E");
    // X-type lines were already counted as acquisitions above. They feed no other field.
    if (st == 'X' || ht == 'X') return true;
    if (st == 'E' || ht == 'E') {
      // Revenue on the credit side counts as positive, and on the debit side as negative. A debit
      // of 100 to an income account therefore lowers KZ000 by 100.
      const Betrag netto = ht == 'E' ? wert(z.HabenBetrag) : -wert(z.SollBetrag);
      const std::string& konto = ht == 'E' ? z.HabenKnt : z.SollKnt;
      e.felder["000"] += netto;
      // The line's VAT account chooses the field. Without one, the income account itself is looked
      // up, which is what the untaxed-revenue rows of u30Zuordnungen map.
      const std::string quelle = z.UstKnt.empty() ? konto : z.UstKnt;
      const auto it = feld.find(quelle);
      // A mapping to a tax field is ignored here. The amount then counts as unmapped and only
      // reaches KZ000.
      if (it != feld.end() && kUmsatzfelder.count(it->second)) e.felder[it->second] += netto;
      else ohneFeldUmsatz[quelle] += netto;
    } else if ((st == 'A' || ht == 'A') && !z.UstKnt.empty()) {
      // Input tax is the VAT debit minus the VAT credit of the line, so a credit note reduces it.
      const Betrag steuer = wert(z.UstSoll) - wert(z.UstHaben);
      const auto it = feld.find(z.UstKnt);
      if (it != feld.end() && kSteuerfelder.count(it->second)) e.felder[it->second] += steuer;
      else ohneFeldSteuer[z.UstKnt] += steuer;
    }
    return true;
  });
  for (const auto& [knr, b] : ohneFeldUmsatz)
    if (!b.istNull())
      e.hinweise.push_back("Konto " + knr + " (Umsätze " + betragText(b) +
                           ") ist keiner Kennzahl für Umsätze zugeordnet: der Betrag steht nur in KZ000.");
  for (const auto& [knr, b] : ohneFeldSteuer)
    if (!b.istNull())
      e.hinweise.push_back("UST-Konto " + knr + " (Vorsteuer " + betragText(b) +
                           ") ist keiner Kennzahl für Vorsteuer zugeordnet: der Betrag fehlt in der Datei.");
  // Acquisitions: the base at its rate, and the same tax as input tax.
  Betrag vorsteuer;
  // The base goes into its field. The tax share of the base at the given rate, from anteilAufCent,
  // is collected as input tax and added to KZ065 at the end.
  const auto erwerbe = [&](const char* kz, Betrag basis, int32_t hundertstel) {
    if (basis.istNull()) return;
    e.felder[kz] += basis;
    vorsteuer += *anteilAufCent(basis, hundertstel, 100 * Steuersatz::kProProzent);
  };
  erwerbe("072", a20, 2000);
  erwerbe("073", a10, 1000);
  erwerbe("008", a13, 1300);
  erwerbe("125", a49, 490);
  // "*EX" takes the rate from the igProzent setting. For example, 20 sends the base to 072 at 20 ×
  // kProProzent. A value not in the map only produces a hint.
  if (!ax.istNull()) {
    static const std::map<int, const char*> kFeld = {{20, "072"}, {10, "073"}, {13, "008"}};
    const auto it = kFeld.find(igProzent);
    if (it != kFeld.end()) erwerbe(it->second, ax, igProzent * Steuersatz::kProProzent);
    else
      e.hinweise.push_back("Erwerbe \"*EX\" zu " + std::to_string(igProzent) + " % (" + betragText(ax) +
                           ") passen zu keiner Kennzahl: sie fehlen in der Datei.");
  }
  // The total of every marked line, including "*EX" lines with no matching field, goes into KZ070.
  if (!alle.istNull()) e.felder["070"] += alle;
  if (!vorsteuer.istNull()) e.felder["065"] += vorsteuer;
  return e;
}

std::optional<std::string> u30Steuernummer(std::string_view text, std::string* grund) {
  std::string ziffern;
  bool fremd = false;
  for (char c : text) {
    // Spaces, '-' and '/' are dropped as separators, and any other character rejects the number.
    // For example, "12-345/6789" becomes "123456789".
    if (c >= '0' && c <= '9') ziffern += c;
    else if (c != ' ' && c != '-' && c != '/') fremd = true;
  }
  const auto nein = [&](std::string g) -> std::optional<std::string> {
    if (grund) *grund = std::move(g);
    return std::nullopt;
  };
  if (trimme(text).empty()) return nein("Es ist keine Steuernummer eingestellt ([Mandant] Steuernummer).");
  if (fremd || ziffern.size() != 9)
    return nein("Die Steuernummer \"" + std::string(text) +
                "\" hat nicht 9 Ziffern (2 für das Finanzamt, 7 für die Nummer).");
  // Both strings have nine digits, so comparing the text compares the numbers.
  if (ziffern < "010000010" || ziffern > "989999999")
    return nein("Die Steuernummer \"" + std::string(text) + "\" ist keine gültige Steuernummer.");
  return ziffern;
}

std::string u30Xml(const std::string& steuernummer, std::vector<U30Erklaerung>& erklaerungen, const U30Erstellung& wann) {
  const Datum& d = wann.datum;
  // A package number of the day and the second it was made: day of the year, hour, minute,
  // second (at most 366235959).
  const int tagImJahr = d.tagnummer() - Datum::aus(d.jahr(), 1, 1)->tagnummer() + 1;
  // For example, on day 32 of the year at 14:05:09, the package number is 32140509.
  const long paket = tagImJahr * 1000000L + wann.stunde * 10000L + wann.minute * 100L + wann.sekunde;
  std::string x = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<ERKLAERUNGS_UEBERMITTLUNG>\n";
  x += "  <INFO_DATEN>\n";
  x += "    <ART_IDENTIFIKATIONSBEGRIFF>FASTNR</ART_IDENTIFIKATIONSBEGRIFF>\n";
  x += "    <IDENTIFIKATIONSBEGRIFF>" + steuernummer + "</IDENTIFIKATIONSBEGRIFF>\n";
  x += "    <PAKET_NR>" + std::to_string(paket) + "</PAKET_NR>\n";
  x += "    <DATUM_ERSTELLUNG type=\"datum\">" + std::to_string(d.jahr()) + "-" + zwei(d.monat()) + "-" + zwei(d.tag()) +
       "</DATUM_ERSTELLUNG>\n";
  x += "    <UHRZEIT_ERSTELLUNG type=\"uhrzeit\">" + zwei(wann.stunde) + ":" + zwei(wann.minute) + ":" +
       zwei(wann.sekunde) + "</UHRZEIT_ERSTELLUNG>\n";
  x += "    <ANZAHL_ERKLAERUNGEN>" + std::to_string(erklaerungen.size()) + "</ANZAHL_ERKLAERUNGEN>\n";
  x += "  </INFO_DATEN>\n";
  int satznr = 0;
  for (U30Erklaerung& e : erklaerungen) {
    const U30Zeitraum& z = e.zeitraum;
    const bool neu = u30Ab072026(z);
    // Which fields go into the file, and why the others do not.
    std::map<std::string, Betrag> drin;
    for (const auto& [kz, b] : e.felder) {
      // KZ000 is always written. A negative total is reported as 0.00 with a hint.
      if (kz == "000") {
        if (b < Betrag{})
          e.hinweise.push_back("KZ000: Die Umsätze sind negativ (" + betragText(b) + "); die Datei meldet 0,00.");
        drin[kz] = b < Betrag{} ? Betrag{} : b;
        continue;
      }
      if (erstAb072026(kz) && !neu) {
        if (!b.istNull())
          e.hinweise.push_back("KZ" + kz + " gibt es erst ab 07/2026: " + betragText(b) + " fehlen in der Datei.");
        continue;
      }
      // Zero amounts are left out, except for KZ000.
      if (b.istNull()) continue;
      // Only the signed correction fields may be negative. A negative amount elsewhere is dropped
      // with a hint; KZ000 never gets here.
      if (b < Betrag{} && !mitVorzeichen(kz) && !abNull(kz)) {
        e.hinweise.push_back("KZ" + kz + ": " + betragText(b) +
                             " kann nicht gemeldet werden (nur Beträge ab 0,01): der Betrag fehlt in der Datei.");
        continue;
      }
      if (b < Betrag{} && abNull(kz)) {
        e.hinweise.push_back("KZ" + kz + ": " + betragText(b) + " ist negativ; die Datei meldet nichts.");
        continue;
      }
      drin[kz] = b;
    }
    // Empty groups are omitted. With immer false, an element without any field is omitted as well;
    // the deliveries element is always written.
    const auto gruppen = [&](const char* element, const std::vector<Gruppe>& liste, bool immer) {
      std::string innen;
      for (const Gruppe& g : liste) {
        std::string teil;
        // Fields inside a named group are indented one level deeper than fields written directly
        // in the element.
        const std::string einzug = g.name[0] ? "        " : "      ";
        for (const char* kz : g.felder)
          if (const auto it = drin.find(kz); it != drin.end())
            teil += einzug + "<KZ" + kz + " type=\"kz\">" + punktBetrag(it->second) + "</KZ" + kz + ">\n";
        if (teil.empty()) continue;
        innen += g.name[0] ? "      <" + std::string(g.name) + ">\n" + teil + "      </" + g.name + ">\n" : teil;
      }
      if (innen.empty() && !immer) return std::string();
      return "    <" + std::string(element) + ">\n" + innen + "    </" + element + ">\n";
    };
    x += "  <ERKLAERUNG art=\"U30\">\n";
    x += "    <SATZNR>" + std::to_string(++satznr) + "</SATZNR>\n";
    x += "    <ALLGEMEINE_DATEN>\n";
    x += "      <ANBRINGEN>U30</ANBRINGEN>\n";
    x += "      <ZRVON type=\"jahrmonat\">" + jahrmonat(z.jahr, z.vonMonat) + "</ZRVON>\n";
    x += "      <ZRBIS type=\"jahrmonat\">" + jahrmonat(z.jahr, z.bisMonat) + "</ZRBIS>\n";
    x += "      <FASTNR>" + steuernummer + "</FASTNR>\n";
    x += "    </ALLGEMEINE_DATEN>\n";
    x += gruppen("LIEFERUNGEN_LEISTUNGEN_EIGENVERBRAUCH", kLieferungen, true);
    x += gruppen("INNERGEMEINSCHAFTLICHE_ERWERBE", kErwerbe, false);
    x += gruppen("VORSTEUER", kVorsteuer, false);
    x += "  </ERKLAERUNG>\n";
  }
  x += "</ERKLAERUNGS_UEBERMITTLUNG>\n";
  return x;  // ASCII only: the same bytes in ISO-8859-1
}

// Only the month goes into the name, so 3 gives "ustmeldung3.xml", whatever the year or the number
// of periods.
std::string u30Dateiname(int monat) { return "ustmeldung" + std::to_string(monat) + ".xml"; }

U30Erstellung u30Jetzt() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm_sec can be 60 during a leap second. Clamping it keeps the time and the package number
  // within range.
  return {Datum::heute(), tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59)};
}

U30Datei u30Datei(const Journal& j, const std::vector<Konto>& plan, const IniDatei& ini,
                  const std::vector<U30Zeitraum>& zeitraeume, const U30Erstellung& wann) {
  U30Datei d;
  std::string grund;
  const std::optional<std::string> nummer = u30Steuernummer(steuernummer(ini), &grund);
  // Without a valid tax number, d.xml stays empty and the reason is the only hint.
  if (!nummer) {
    d.hinweise.push_back("Keine Datei für FinanzOnline geschrieben: " + grund);
    return d;
  }
  const std::vector<U30Zuordnung> zuordnung = u30Zuordnungen(plan, ustKonten(ini), u30Kennzahlen(ini));
  std::vector<U30Erklaerung> erklaerungen;
  for (const U30Zeitraum& z : zeitraeume) erklaerungen.push_back(berechneU30(j, plan, zuordnung, igProzent(ini), z));
  d.xml = u30Xml(*nummer, erklaerungen, wann);
  for (const U30Erklaerung& e : erklaerungen)
    for (const std::string& h : e.hinweise)
      d.hinweise.push_back((erklaerungen.size() > 1 ? zwei(e.zeitraum.vonMonat) + "/" + std::to_string(e.zeitraum.jahr) + ": " : "") + h);
  return d;
}

}  // namespace lx
