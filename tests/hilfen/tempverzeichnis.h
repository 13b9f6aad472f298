// A fresh directory per test, removed afterwards.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace lx::test {

// Owns one randomly named directory under the system temp directory for the life of the object;
// the implicit conversion lets it be passed wherever a path is expected.
class TempVerzeichnis {
 public:
  TempVerzeichnis() {
    std::random_device r;
    // The name joins two random_device draws after "lx-test-", so parallel tests get different
    // directories.
    pfad_ = std::filesystem::temp_directory_path() / ("lx-test-" + std::to_string(r()) + std::to_string(r()));
    std::filesystem::create_directories(pfad_);
  }
  ~TempVerzeichnis() {
    std::error_code ec;
    // Restores the owner's rights on the directory itself so remove_all can list and delete its
    // entries; errors land in ec, so the destructor does not throw.
    std::filesystem::permissions(pfad_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(pfad_, ec);
  }
  const std::filesystem::path& pfad() const { return pfad_; }
  operator const std::filesystem::path&() const { return pfad_; }

 private:
  std::filesystem::path pfad_;
};

}  // namespace lx::test
