#include "booking/zeilenregeln.h"

#include "data/text.h"

namespace lx {

void normalisiere(JournalZeile& z) {
  const auto text = [](std::string& t, size_t n) {
    if (t.size() > n) t = schneide(t, n);
  };
  text(z.SollKnt, 10);
  text(z.HabenKnt, 10);
  text(z.UstKnt, 10);
  text(z.Buchtext, 50);
  text(z.Beleg, 8);
  // Blanks at the end of a text are not kept: "B1 " is the document B1 (also after a cut).
  for (std::string* t : {&z.Buchtext, &z.Beleg})
    while (!t->empty() && t->back() == ' ') t->pop_back();
  text(z.Ok, 1);
  for (BetragFeld* f : {&z.SollBetrag, &z.HabenBetrag, &z.UstSoll, &z.UstHaben, &z.SollSaldo2, &z.HabenSaldo2,
                        &z.UstSaldo2})
    if (*f) *f = schneideAufCent(**f);
}

char typVon(const std::optional<Konto>& k) { return k && !k->Typ.empty() ? k->Typ[0] : '\0'; }

Betrag malFaktor(Betrag b, const SatzFeld& ustP) {
  constexpr int64_t kGanz = 100 * Steuersatz::kProProzent;
  return *anteilAufCent(b, kGanz + ustP.value_or(0).hundertstel(), kGanz);
}

Betrag durchFaktor(Betrag b, const SatzFeld& ustP) {
  constexpr int64_t kGanz = 100 * Steuersatz::kProProzent;
  const int64_t nenner = kGanz + ustP.value_or(0).hundertstel();
  if (nenner == 0) return b;  // a rate of -100 % has no quotient; the amount stays
  return *anteilAufCent(b, kGanz, nenner);
}

}  // namespace lx
