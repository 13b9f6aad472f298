// Importing a camt.053 statement of 10,000 entries into books of 100,000 posted lines (and of
// 1,000 for comparison): reading the file, learning from the posted journal, looking up
// duplicates and inserting the lines in one transaction. Each run starts from a copy of the books.
//   build/bench/lxbench --benchmark_filter=Bankimport --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bankimport/bankimport.h"
#include "data/buecher.h"
#include "data/inidatei.h"
#include "data/passwort.h"
#include "gebuchte_buecher.h"

namespace {
namespace fs = std::filesystem;
using namespace lx;

// Writes a camt.053 statement with the given number of entries into the temp directory on the
// first call for that count; later calls find the file and return it unchanged.
fs::path camtDatei(int eintraege) {
  const fs::path p = fs::temp_directory_path() / ("lx-bench-camt-" + std::to_string(eintraege) + ".xml");
  if (fs::exists(p)) return p;
  std::ofstream f(p);
  f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.08\"><BkToCstmrStmt>"
       "<GrpHdr><MsgId>B</MsgId><CreDtTm>2026-12-31T06:00:00</CreDtTm></GrpHdr><Stmt><Id>B1</Id>"
       "<LglSeqNb>2</LglSeqNb><Acct><Id><IBAN>AT611904300234573201</IBAN></Id><Ccy>EUR</Ccy></Acct>\n";
  for (int i = 0; i < eintraege; ++i) {
    // Every third entry (i = 0, 3, 6, …) is a credit with a debtor; the others are debits with a
    // creditor.
    const bool ein = i % 3 == 0;
    // Amounts run from 10.00 to 909.99; for i = 123 this gives 10 + 123 = 133 and cents 23, so
    // 133.23. The cents get a leading zero below 10, so i = 5 gives 15.05. Months cycle 01 to 12.
    // Each entry has its own REF number, while partner names and IBANs repeat every 700 entries.
    f << "<Ntry><Amt Ccy=\"EUR\">" << (10 + i % 900) << "." << (i % 100 < 10 ? "0" : "") << i % 100
      << "</Amt><CdtDbtInd>" << (ein ? "CRDT" : "DBIT") << "</CdtDbtInd><Sts><Cd>BOOK</Cd></Sts>"
      << "<BookgDt><Dt>2026-" << (i % 12 < 9 ? "0" : "") << 1 + i % 12 << "-15</Dt></BookgDt>"
      << "<AcctSvcrRef>REF" << i << "</AcctSvcrRef><BkTxCd/><NtryDtls><TxDtls><RltdPties><"
      << (ein ? "Dbtr" : "Cdtr") << "><Pty><Nm>Partner " << i % 700 << "</Nm></Pty></" << (ein ? "Dbtr" : "Cdtr")
      << "><" << (ein ? "DbtrAcct" : "CdtrAcct") << "><Id><IBAN>AT0000000000000" << 10000 + i % 700 << "</IBAN></Id></"
      << (ein ? "DbtrAcct" : "CdtrAcct") << "></RltdPties><RmtInf><Ustrd>Rechnung " << i
      << "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
  }
  f << "</Stmt></BkToCstmrStmt></Document>\n";
  return p;
}

// The first argument is the number of posted lines in the books, the second the number of entries
// in the statement.
void Bankimport(benchmark::State& s) {
  const fs::path buecher = bench::gebuchteBuecher(static_cast<int>(s.range(0)));
  const fs::path datei = camtDatei(static_cast<int>(s.range(1)));
  const fs::path dir = fs::temp_directory_path() / "lx-bench-bankimport";
  for (auto _ : s) {
    // The copy is made outside the timing, so every iteration imports into the same unchanged
    // books. The fertig marker file is not copied.
    s.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& e : fs::directory_iterator(buecher))
      if (e.path().filename() != "fertig") fs::copy_file(e.path(), dir / e.path().filename());
    IniDatei ini(dir);
    s.ResumeTiming();
    // Timed: opening the books with the password from the settings, planning the import onto
    // account 2800 with the format left open, and taking it over.
    Buecher b(dir, tabellenpasswort(ini));
    const bank::Plan p = bank::plane(b, ini, datei, {.format = std::nullopt, .konto = "2800"});
    // The run fails if nothing was taken over, or if the plan did not count every one of the
    // statement's entries as new.
    if (bank::uebernimm(b, ini, p) == 0 || p.neu() != s.range(1)) s.SkipWithError("nichts übernommen");
  }
  fs::remove_all(dir);
}
BENCHMARK(Bankimport)->Args({1000, 10000})->Args({100000, 10000})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
