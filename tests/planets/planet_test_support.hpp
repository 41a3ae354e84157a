/*
 * Gives planet tests their own data and user folders, so they never touch the real ones, and
 * captures log lines for them to examine. SetUp points the engine at the temporary folders and
 * TearDown points it back. Tests place files with Write at the paths from BuiltIn and Player,
 * usually with text from BodyText, and then load them.
 */
#pragma once
// Temporary data and user folders, and a capture of what was logged.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/files.hpp"
#include "planets/asset_loader.hpp"
#include "support/log_capture.hpp"
#include "support/temp_folder.hpp"

namespace apsis::testing {

class PlanetFolders : public ::testing::Test {
 protected:
  // Saves the global data folder and start body before anything changes them. A derived fixture
  // must call this first, since its own SetUp overrides the start body and writes files.
  void SetUp() override {
    savedData = engine::files::DataDir();
    fs::create_directories(root / "data" / "Planets");
    fs::create_directories(root / "data" / "Height Maps");
    fs::create_directories(root / "user");
    engine::files::SetDataDir(root / "data");
    user.emplace(root / "user");
    savedStart = AssetLoader::startBodyName;
  }
  void TearDown() override {
    AssetLoader::startBodyName = savedStart;
    // Ends the user folder override here, while the temporary folder still exists, instead of
    // waiting for the member's destructor.
    user.reset();
    engine::files::SetDataDir(savedData);
  }

  // Creates missing parent folders, so a test can write to any path. A failed ASSERT leaves only
  // this function; the calling test goes on with the failure recorded.
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    ASSERT_TRUE(engine::files::WriteTextAtomic(file, text));
  }
  fs::path BuiltIn(const std::string& name) const { return root / "data" / "Planets" / (name + ".txt"); }
  fs::path PlayerFolder() const { return root / "user" / "Resources" / "Planet Data"; }
  fs::path Player(const std::string& name) const { return PlayerFolder() / (name + ".txt"); }

  // Reads the keys by index, in the order the collection holds them.
  std::vector<std::string> Keys(const AssetLoader& loader) const {
    std::vector<std::string> keys;
    for (size_t i = 0; i < loader.planets.size(); ++i) keys.push_back(loader.planets.KeyAt(i));
    return keys;
  }

  // Declaration order matters: root is initialised from this folder, and the references to errors
  // and infos below bind to members of log.
  TempFolder folder;
  const fs::path root = folder.path();
  std::optional<ScopedUserDir> user;
  LogCapture log;
  std::vector<std::string>& errors = log.errors;
  std::vector<std::string>& infos = log.infos;
  std::string savedStart;
  fs::path savedData;
};

// Planet file text for a body; an empty parent makes a root.
inline std::string BodyText(const std::string& name, double radius, double gravity, const std::string& parent = "",
                            double orbitHeight = 0) {
  // std::to_string writes plain decimals with six places, so 1e6 becomes 1000000.000000 and
  // anything far below 1e-6 becomes zero. The name is inserted without escaping, so it must not
  // contain quotes or backslashes.
  std::string text = "\xE2\x97\x8F" "BASE_DATA" "\xE2\x97\x8F\n{\"name\": \"" + name + "\", \"radius\": " +
                     std::to_string(radius) + ", \"gravity\": " + std::to_string(gravity) +
                     ", \"timewarpHeight\": 1000}\n";
  // The orbit section depends on the parent alone; an orbitHeight of 0 is still written, which
  // lets a test build an invalid orbit.
  if (!parent.empty())
    text += "\xE2\x97\x8F" "ORBIT_DATA" "\xE2\x97\x8F\n{\"parent\": \"" + parent +
            "\", \"orbitHeight\": " + std::to_string(orbitHeight) + "}\n";
  return text;
}

}  // namespace apsis::testing
