#pragma once
// A comma-decimal locale (de_DE.UTF-8) for the life of the object, so tests can show that stored
// numbers do not depend on the locale. Machines without compiled locales get one built from the
// system's locale sources into the build folder (glibc reads LOCPATH on every setlocale). active is
// false when neither works; restores "C" at the end.
#include <clocale>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace apsis::testing {

struct CommaLocale {
  bool active = false;
  CommaLocale() {
    if (Try()) return;
    const std::string dir = std::string(APSIS_BINARY_DIR) + "/test-locales";
    const std::string built = dir + "/de_DE.UTF-8";
    if (!std::filesystem::exists(built + "/LC_NUMERIC")) {
      // Built aside and renamed, so test processes running at once never read a half-written locale.
      const std::string aside = dir + "/building-" + std::to_string(getpid());
      const std::string cmd = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + aside + "' >/dev/null 2>&1";
      if (std::system(cmd.c_str()) != 0) return;
      std::error_code ec;
      std::filesystem::rename(aside, built, ec);
      if (ec) std::filesystem::remove_all(aside, ec);  // another process was first
    }
    setenv("LOCPATH", dir.c_str(), 1);
    Try();
  }
  ~CommaLocale() { std::setlocale(LC_ALL, "C"); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

 private:
  bool Try() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
      if (std::setlocale(LC_ALL, name)) return active = std::localeconv()->decimal_point[0] == ',';
    return false;
  }
};

}  // namespace apsis::testing
