#pragma once
// Temporary data and user folders, and a capture of what was logged.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "planets/asset_loader.hpp"

namespace apsis::testing {

namespace fs = std::filesystem;

class PlanetFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("apsis-planets-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    savedData = engine::files::DataDir();
    savedUser = engine::files::UserDir();
    fs::create_directories(root / "data" / "Planets");
    fs::create_directories(root / "data" / "Height Maps");
    fs::create_directories(root / "user");
    engine::files::SetDataDir(root / "data");
    engine::files::SetUserDir(root / "user");
    engine::SetLogSink([this](engine::LogLevel level, const std::string& line) {
      (level == engine::LogLevel::Error ? errors : infos).push_back(line);
    });
    savedStart = AssetLoader::startBodyName;
  }
  void TearDown() override {
    engine::SetLogSink(nullptr);
    AssetLoader::startBodyName = savedStart;
    engine::files::SetDataDir(savedData);
    engine::files::SetUserDir(savedUser);
    fs::remove_all(root);
  }

  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(engine::files::WriteTextAtomic(file, text));
  }
  fs::path BuiltIn(const std::string& name) const { return root / "data" / "Planets" / (name + ".txt"); }
  fs::path PlayerFolder() const { return root / "user" / "Resources" / "Planet Data"; }
  fs::path Player(const std::string& name) const { return PlayerFolder() / (name + ".txt"); }

  std::vector<std::string> Keys(const AssetLoader& loader) const {
    std::vector<std::string> keys;
    for (size_t i = 0; i < loader.planets.size(); ++i) keys.push_back(loader.planets.KeyAt(i));
    return keys;
  }

  fs::path root;
  std::vector<std::string> errors, infos;
  std::string savedStart;
  fs::path savedData, savedUser;
};

// Planet file text for a body; an empty parent makes a root.
inline std::string BodyText(const std::string& name, double radius, double gravity, const std::string& parent = "",
                            double orbitHeight = 0) {
  std::string text = "\xE2\x97\x8F" "BASE_DATA" "\xE2\x97\x8F\n{\"name\": \"" + name + "\", \"radius\": " +
                     std::to_string(radius) + ", \"gravity\": " + std::to_string(gravity) +
                     ", \"timewarpHeight\": 1000}\n";
  if (!parent.empty())
    text += "\xE2\x97\x8F" "ORBIT_DATA" "\xE2\x97\x8F\n{\"parent\": \"" + parent +
            "\", \"orbitHeight\": " + std::to_string(orbitHeight) + "}\n";
  return text;
}

}  // namespace apsis::testing
