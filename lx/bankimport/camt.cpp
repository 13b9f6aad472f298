/*
 * Reads a camt.053 XML document held in memory into Auszug records. liesCamt parses the bytes with
 * libxml2, checks that the root is Document in the camt.053.001 namespace with a known version
 * suffix, and hands each Stmt under BkToCstmrStmt to a Leser. Leser::auszug takes the account,
 * currency, statement number and balances, and passes every Ntry to eintrag. eintrag drops pending
 * and info entries and splits a batch of several TxDtls into one entry per transaction. The small
 * helpers walk child elements by local name and treat a missing element like an empty one, so
 * optional parts need no null checks; errors name the element and its source line.
 */
#include "bankimport/camt.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>

#include "data/dateien.h"

namespace lx::bank {
namespace {

// Prefix only; the version digits follow it, e.g. a namespace ending in "camt.053.001.04" yields
// the version "04".
constexpr std::string_view kNamensraum = "urn:iso:std:iso:20022:tech:xsd:camt.053.001.";
// Any suffix not listed here is refused in liesCamt, even when the rest of the document is well
// formed.
constexpr const char* kVersionen[] = {"02", "04", "08"};

// Deleter for unique_ptr, so the parsed document is freed whether liesCamt returns or throws.
struct DokFrei {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
// Deleter for unique_ptr, so the parser context is freed on every exit, including the throws after
// a parse error.
struct KontextFrei {
  void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

// The element's local name without prefix; the namespace is checked once on the root, not per
// element.
std::string name(const xmlNode* n) { return reinterpret_cast<const char*>(n->name); }

// Children in the document's namespace carry their ISO names; the reader matches local names.
const xmlNode* kind(const xmlNode* n, std::string_view nm) {
  // A null parent gives null, so chained lookups on absent elements end in null instead of
  // crashing.
  if (!n) return nullptr;
  for (const xmlNode* k = n->children; k; k = k->next)
    if (k->type == XML_ELEMENT_NODE && name(k) == nm) return k;
  return nullptr;
}
// All matching children in document order; empty for a null parent.
std::vector<const xmlNode*> kinder(const xmlNode* n, std::string_view nm) {
  std::vector<const xmlNode*> aus;
  if (!n) return aus;
  for (const xmlNode* k = n->children; k; k = k->next)
    if (k->type == XML_ELEMENT_NODE && name(k) == nm) aus.push_back(k);
  return aus;
}
// Null as soon as one step is missing, e.g. pfad(acct, {"Id", "IBAN"}) is null when Acct has no
// Id.
const xmlNode* pfad(const xmlNode* n, std::initializer_list<std::string_view> namen) {
  for (std::string_view nm : namen) n = kind(n, nm);
  return n;
}
// xmlNodeGetContent returns the text of all descendants, which is freed here; a missing node gives
// "", so callers cannot tell absent from empty.
std::string text(const xmlNode* n) {
  if (!n) return {};
  xmlChar* t = xmlNodeGetContent(n);
  std::string s = t ? reinterpret_cast<const char*>(t) : "";
  xmlFree(t);
  return einzeilig(s);
}
std::string text(const xmlNode* n, std::initializer_list<std::string_view> namen) { return text(pfad(n, namen)); }
// Unlike text, the attribute value is not passed through einzeilig.
std::string attribut(const xmlNode* n, const char* a) {
  if (!n) return {};
  xmlChar* t = xmlGetProp(n, reinterpret_cast<const xmlChar*>(a));
  std::string s = t ? reinterpret_cast<const char*>(t) : "";
  xmlFree(t);
  return s;
}

// Holds only a reference to the path, so a Leser must not outlive the path it was built with.
class Leser {
 public:
  explicit Leser(const std::filesystem::path& datei) : datei_(datei) {}

  // Never returns; the location text matches stelle so messages and stored positions read alike.
  [[noreturn]] void fehler(const xmlNode* n, const std::string& was) const {
    wirfLesefehler(datei_, "Element " + name(n) + ", Zeile " + std::to_string(xmlGetLineNo(n)), was);
  }
  // Kept in Auszug and Eintrag so later checks can point back to the element and its line.
  std::string stelle(const xmlNode* n) const {
    return "Element " + name(n) + ", Zeile " + std::to_string(xmlGetLineNo(n));
  }

  // Returns the amount without sign; callers negate it from CdtDbtInd. A missing Amt is reported
  // at the parent element.
  Betrag betrag(const xmlNode* amt, const xmlNode* vater) const {
    if (!amt) fehler(vater, "Der Betrag (Amt) fehlt.");
    const std::optional<Betrag> b = parseDezimal(text(amt));
    if (!b) fehler(amt, "\"" + text(amt) + "\" ist kein Betrag oder größer als " + kGroessterBetragText + ".");
    return *b;
  }
  // CRDT is a credit, DBIT a debit.
  bool soll(const xmlNode* ind, const xmlNode* vater) const {
    const std::string t = text(ind);
    if (t == "DBIT") return true;
    if (t == "CRDT") return false;
    // Every other value, or a missing indicator, throws; the function relies on fehler never
    // returning.
    fehler(ind ? ind : vater, ind ? "\"" + t + "\" ist weder CRDT noch DBIT." : "Die Angabe CdtDbtInd fehlt.");
  }
  Datum datum(const xmlNode* d, const xmlNode* vater, const char* was) const {
    if (!d) fehler(vater, std::string("Das Datum ") + was + " fehlt.");
    // A plain date (Dt) is preferred; DtTm is only read when Dt is absent or empty.
    std::string t = text(kind(d, "Dt"));
    if (t.empty()) t = text(kind(d, "DtTm"));
    const std::optional<Datum> dt = parseIsoDatum(t);
    if (!dt) fehler(d, "\"" + t + "\" ist kein Datum.");
    return *dt;
  }

  Auszug auszug(const xmlNode* stmt) const {
    Auszug a;
    a.stelle = stelle(stmt);
    const xmlNode* acct = kind(stmt, "Acct");
    // Normalised so the IBAN can be compared with the settings; accounts without IBAN fall back to
    // Othr/Id.
    a.kontoIban = normalisiereIban(text(acct, {"Id", "IBAN"}));
    if (a.kontoIban.empty()) a.kontoIban = normalisiereIban(text(acct, {"Id", "Othr", "Id"}));
    if (a.kontoIban.empty()) fehler(stmt, "Das Konto des Auszugs (Acct/Id) fehlt.");
    a.waehrung = text(acct, {"Ccy"});
    // Statement number: LglSeqNb, else ElctrncSeqNb, else the statement's Id.
    a.auszugNr = text(kind(stmt, "LglSeqNb"));
    if (a.auszugNr.empty()) a.auszugNr = text(kind(stmt, "ElctrncSeqNb"));
    if (a.auszugNr.empty()) a.auszugNr = text(kind(stmt, "Id"));
    // Every Bal needs Amt and CdtDbtInd, even of types not used here. Example: CLBD, 120.00, DBIT
    // gives endsaldo -120.00; of several balances of one kind the last wins.
    for (const xmlNode* bal : kinder(stmt, "Bal")) {
      const std::string tp = text(bal, {"Tp", "CdOrPrtry", "Cd"});
      Betrag b = betrag(kind(bal, "Amt"), bal);
      if (soll(kind(bal, "CdtDbtInd"), bal)) b = -b;
      if (tp == "OPBD" || tp == "PRCD") a.anfangssaldo = b;
      if (tp == "CLBD") a.endsaldo = b;
    }
    for (const xmlNode* ntry : kinder(stmt, "Ntry")) eintrag(ntry, a);
    return a;
  }

  void eintrag(const xmlNode* ntry, Auszug& a) const {
    // Sts is a code in 001.02/001.04 and a choice (Sts/Cd) from 001.08 on.
    std::string sts = text(kind(ntry, "Sts"));
    // From 001.08 the code sits in Sts/Cd and replaces the text read from Sts.
    if (const xmlNode* cd = pfad(ntry, {"Sts", "Cd"})) sts = text(cd);
    // Not yet booked, so these never become lines.
    if (sts == "PDNG" || sts == "INFO") return;
    Eintrag e;
    e.auszugNr = a.auszugNr;
    e.kontoIban = a.kontoIban;
    e.stelle = stelle(ntry);
    const xmlNode* amt = kind(ntry, "Amt");
    e.betrag = betrag(amt, ntry);
    const bool istSoll = soll(kind(ntry, "CdtDbtInd"), ntry);
    if (istSoll) e.betrag = -e.betrag;
    e.waehrung = attribut(amt, "Ccy");
    e.buchungstag = datum(kind(ntry, "BookgDt"), ntry, "BookgDt");
    if (const xmlNode* v = kind(ntry, "ValDt")) e.valuta = datum(v, ntry, "ValDt");
    e.referenz = text(kind(ntry, "AcctSvcrRef"));
    const std::string ntryRef = text(kind(ntry, "NtryRef"));
    // Bank reference if present, else NtryRef; may stay empty when the file has neither.
    e.eintragsId = !e.referenz.empty() ? e.referenz : ntryRef;
    e.zweck = text(kind(ntry, "AddtlNtryInf"));

    std::vector<const xmlNode*> details;
    for (const xmlNode* nd : kinder(ntry, "NtryDtls"))
      for (const xmlNode* tx : kinder(nd, "TxDtls")) details.push_back(tx);
    // Zero or one transaction detail: one entry with the entry's amount; the details only fill
    // counterparty, purpose and reference, and AddtlNtryInf stays as purpose when they have none.
    if (details.size() <= 1) {
      if (!details.empty()) uebernimmDetails(details[0], istSoll, e);
      a.eintraege.push_back(e);
      return;
    }
    // A batch: each transaction is an entry of its own, with its own amount.
    int nr = 0;
    for (const xmlNode* tx : details) {
      Eintrag t = e;
      ++nr;
      t.stelle = stelle(tx);
      const xmlNode* txAmt = kind(tx, "Amt");
      if (!txAmt) txAmt = pfad(tx, {"AmtDtls", "TxAmt", "Amt"});
      if (!txAmt) fehler(tx, "Der Betrag der Einzelbuchung (Amt oder AmtDtls/TxAmt/Amt) fehlt.");
      t.betrag = betrag(txAmt, tx);
      t.waehrung = attribut(txAmt, "Ccy");
      const xmlNode* ind = kind(tx, "CdtDbtInd");
      // Without its own indicator a transaction takes the entry's direction.
      const bool txSoll = ind ? soll(ind, tx) : istSoll;
      if (txSoll) t.betrag = -t.betrag;
      // Cleared so the entry's purpose and reference do not leak into each transaction; the
      // reference falls back to the entry's afterwards.
      t.zweck.clear();
      t.referenz.clear();
      uebernimmDetails(tx, txSoll, t);
      if (t.referenz.empty()) t.referenz = e.referenz;
      const std::string txRef = text(tx, {"Refs", "AcctSvcrRef"});
      // A transaction's own bank reference is used when it differs from the entry's; otherwise the
      // entry id plus the 1-based position, e.g. entry "R1", third transaction: "R1/3"; empty when
      // the entry has no id.
      t.eintragsId = !txRef.empty() && txRef != e.referenz ? txRef
                                                           : (e.eintragsId.empty() ? "" : e.eintragsId + "/" + std::to_string(nr));
      a.eintraege.push_back(t);
    }
  }

  // Counterparty, purpose and references of one transaction. The counterparty of a credit is
  // the debtor, of a debit the creditor; from 001.08 on the party sits in a Pty element.
  void uebernimmDetails(const xmlNode* tx, bool istSoll, Eintrag& e) const {
    // RltdPties may be missing; the lookups below then all end in empty strings.
    const xmlNode* parteien = kind(tx, "RltdPties");
    const xmlNode* partei = kind(parteien, istSoll ? "Cdtr" : "Dbtr");
    if (const xmlNode* pty = kind(partei, "Pty")) partei = pty;
    e.gegenName = text(kind(partei, "Nm"));
    const xmlNode* konto = kind(parteien, istSoll ? "CdtrAcct" : "DbtrAcct");
    e.gegenIban = normalisiereIban(text(konto, {"Id", "IBAN"}));
    if (e.gegenIban.empty()) e.gegenIban = normalisiereIban(text(konto, {"Id", "Othr", "Id"}));
    std::string zweck;
    // All unstructured lines joined with spaces; else the structured creditor reference; else
    // AddtlTxInf; if all are empty the purpose already set stays.
    for (const xmlNode* u : kinder(kind(tx, "RmtInf"), "Ustrd")) zweck += (zweck.empty() ? "" : " ") + text(u);
    if (zweck.empty()) zweck = text(kind(tx, "RmtInf"), {"Strd", "CdtrRefInf", "Ref"});
    if (zweck.empty()) zweck = text(kind(tx, "AddtlTxInf"));
    if (!zweck.empty()) e.zweck = einzeilig(zweck);
    const std::string ref = text(tx, {"Refs", "AcctSvcrRef"});
    if (!ref.empty()) e.referenz = ref;
    // EndToEndId only fills an empty reference, and the placeholder NOTPROVIDED is never taken.
    if (e.referenz.empty()) {
      const std::string e2e = text(tx, {"Refs", "EndToEndId"});
      if (e2e != "NOTPROVIDED") e.referenz = e2e;
    }
  }

 private:
  const std::filesystem::path& datei_;
};

}  // namespace

bool siehtAusWieCamt(std::string_view bytes) {
  // substr clamps, so files shorter than 2048 bytes are fine; this only sniffs and does not parse.
  const std::string_view anfang = bytes.substr(0, 2048);
  return anfang.find('<') != std::string_view::npos && anfang.find("camt.053") != std::string_view::npos;
}

std::vector<Auszug> liesCamt(const std::filesystem::path& datei, std::string_view bytes) {
  std::unique_ptr<xmlParserCtxt, KontextFrei> ctx(xmlNewParserCtxt());
  if (!ctx) throw Fehler("Der XML-Leser konnte nicht gestartet werden.");
  // No network, no external entities, no messages on the terminal: errors are read from the
  // context and told in German.
  std::unique_ptr<xmlDoc, DokFrei> dok(
      xmlCtxtReadMemory(ctx.get(), bytes.data(), static_cast<int>(bytes.size()), datei.filename().c_str(), nullptr,
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  // A returned document that is not well formed is refused as well.
  if (!dok || !ctx->wellFormed) {
    const xmlError* f = xmlCtxtGetLastError(ctx.get());
    // The reader's own text is English; the line tells where the document breaks off.
    wirfLesefehler(datei, f ? "Zeile " + std::to_string(f->line) : std::string(),
                   "Die Datei ist kein vollständiges XML-Dokument.");
  }
  const xmlNode* wurzel = xmlDocGetRootElement(dok.get());
  // Empty when the root has no namespace, which then fails the prefix check below.
  const std::string ns = wurzel && wurzel->ns && wurzel->ns->href ? reinterpret_cast<const char*>(wurzel->ns->href) : "";
  Leser l(datei);
  // rfind at position 0 tests only for the prefix.
  if (!wurzel || name(wurzel) != "Document" || ns.rfind(kNamensraum, 0) != 0)
    wirfLesefehler(datei, wurzel ? "Element " + name(wurzel) + ", Zeile " + std::to_string(xmlGetLineNo(wurzel)) : "",
                   "Das ist kein camt.053-Kontoauszug (Namensraum \"" + ns + "\").");
  const std::string version = ns.substr(kNamensraum.size());
  bool bekannt = false;
  for (const char* v : kVersionen) bekannt = bekannt || version == v;
  if (!bekannt) l.fehler(wurzel, "Die Version camt.053.001." + version + " wird nicht gelesen (nur 001.02, 001.04, 001.08).");
  const xmlNode* nachricht = kind(wurzel, "BkToCstmrStmt");
  if (!nachricht) l.fehler(wurzel, "Das Element BkToCstmrStmt fehlt.");
  std::vector<Auszug> aus;
  // Statements keep document order; entries keep their order within each statement.
  for (const xmlNode* stmt : kinder(nachricht, "Stmt")) aus.push_back(l.auszug(stmt));
  if (aus.empty()) l.fehler(nachricht, "Die Datei enthält keinen Auszug (Stmt).");
  return aus;
}

}  // namespace lx::bank
