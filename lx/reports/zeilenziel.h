// Where a report's text files go, line by line: one file after the other, each begun with its
// name, filled with its lines and closed when complete. The report never holds a whole file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace lx {

class AtomareDatei;

class Zeilenziel {
 public:
  virtual ~Zeilenziel() = default;
  virtual void beginne(const std::string& dateiname) = 0;
  virtual void zeile(std::string_view text) = 0;  // UTF-8, without line end
  virtual void fertig() = 0;                       // the file begun last is complete
};

// The files in a directory, under exactly the names given: Windows-1252, every line ended by
// CR LF, no byte-order mark. Each file replaces an earlier one of the same name only when it is
// complete; a failure leaves the earlier file as it was and throws Fehler.
class Textdateien : public Zeilenziel {
 public:
  explicit Textdateien(std::filesystem::path verzeichnis);
  ~Textdateien() override;

  void beginne(const std::string& dateiname) override;
  void zeile(std::string_view text) override;
  void fertig() override;

 private:
  std::filesystem::path verzeichnis_;
  std::unique_ptr<AtomareDatei> datei_;
};

}  // namespace lx
