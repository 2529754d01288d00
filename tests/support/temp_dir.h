#pragma once
// A temporary directory for one test, removed with everything in it when the test is done.

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace cw::testing {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "cw-test") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace cw::testing
