// The VAT return as the tax office's upload file (form U30, "ustmeldung" + M + ".xml"): which
// field each account feeds, the fields of a period worked out from the posted journal, and the
// XML text. Pure functions: the VAT closing and `lxcli u30` both call them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/betrag.h"
#include "data/datum.h"
#include "data/inidatei.h"
#include "data/saetze.h"

namespace lx {

class Journal;

// A return period: one month, or a quarter (three months of one year).
struct U30Zeitraum {
  int jahr = 0;
  int vonMonat = 0;
  int bisMonat = 0;
  bool operator==(const U30Zeitraum&) const = default;
};
// The period of a VAT closing in this month: the month itself, or with quarters the calendar
// quarter that holds it.
U30Zeitraum u30Zeitraum(int jahr, int monat, bool monatlich);
// From 07/2026 on the return knows the 4,9 % fields (KZ124, KZ125).
bool u30Ab072026(const U30Zeitraum& z);

// Which field an account feeds: the VAT accounts of the settings, and income accounts without a
// VAT account (tax-free revenue). kennzahl is "022" and so on, or empty (no field).
struct U30Zuordnung {
  std::string knr;
  std::string kennzahl;
  std::string vorgabe;  // what rate and side give
  std::string grund;    // how the default came about, for the settings window and the help
};
// Defaults from each VAT account's rate (as the VAT closing reads it) and side: named by
// income accounts, output VAT at 20/10/13/4,9 % -> KZ022/029/006/124; named by expense
// accounts, input tax -> KZ060. Tax-free income accounts have no default. The settings'
// [U30Kennzahlen] override.
std::vector<U30Zuordnung> u30Zuordnungen(const std::vector<Konto>& plan, const std::vector<std::string>& ustKonten,
                                         const std::vector<IniEintrag>& einstellung);
// The fields an account may feed; a text that is no such field gives nullopt ("KZ022" is "022").
std::optional<std::string> u30Kennzahl(std::string_view text);

// The fields of one period, amounts in cents; fields with nothing in them are missing.
struct U30Erklaerung {
  U30Zeitraum zeitraum;
  std::map<std::string, Betrag> felder;
  std::vector<std::string> hinweise;  // German sentences: what could not be assigned, and why
};
// Works the fields out of the posted lines (Ok "=" or "#") dated in the period:
//   KZ000 the net revenue of every income account (tax-free included), credit notes less;
//   the field of a line's VAT account (or of its income account without one) sums the net amounts;
//   KZ060 (or the input-tax field chosen) sums the input tax posted to the VAT accounts;
//   acquisitions marked "*E20", "*E10", "*E13", "*E49" and "*EX" (at igProzent) give
//   KZ072/073/008/125, their sum KZ070 and their input tax KZ065.
// Lines with an opening or closing account (type X) are left out.
U30Erklaerung berechneU30(const Journal& j, const std::vector<Konto>& plan, const std::vector<U30Zuordnung>& zuordnung,
                          int igProzent, const U30Zeitraum& zeitraum);

// The upload file: ISO-8859-1, one ERKLAERUNG per period (SATZNR 1 … n). Fields that the schema
// of the period does not know, or whose amount it refuses (0,00 or below where only amounts from
// 0,01 are allowed), are left out; the reason goes into the period's hinweise.
struct U30Erstellung {
  Datum datum;
  int stunde = 0, minute = 0, sekunde = 0;
};
U30Erstellung u30Jetzt();  // the machine's local date and time
std::string u30Xml(const std::string& steuernummer, std::vector<U30Erklaerung>& erklaerungen, const U30Erstellung& wann);

// A tax number for the file: 9 digits, tax office and number, from 010000010 to 989999999;
// blanks, "-" and "/" between the digits are dropped. nullopt with the reason otherwise.
std::optional<std::string> u30Steuernummer(std::string_view text, std::string* grund = nullptr);

// "ustmeldung12.xml"
std::string u30Dateiname(int monat);

// The upload file of the periods from the books' journal, chart and settings; the first entry
// of hinweise says why no file can be made (no valid tax number) when the text is empty.
struct U30Datei {
  std::string xml;
  std::vector<std::string> hinweise;
};
U30Datei u30Datei(const Journal& j, const std::vector<Konto>& plan, const IniDatei& ini,
                  const std::vector<U30Zeitraum>& zeitraeume, const U30Erstellung& wann);

}  // namespace lx
