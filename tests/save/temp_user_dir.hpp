/*
 * A test fixture that makes a folder named after the suite, the test and the process, hands it to
 * engine::files before the test body runs and deletes it afterwards.
 */
#pragma once
// Points the user data folder at a fresh temporary folder for one test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files.hpp"

namespace apsis::testing {

class TempUserDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() / (std::string("apsis_save_") + info->test_suite_name() +
                                                    "_" + info->name() + "_" + std::to_string(::getpid()));
    // Process ids come round again, so files left by a run that never reached TearDown could
    // otherwise show up here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::files::SetUserDir(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  static void Touch(const std::filesystem::path& file, const std::string& text = "") {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  std::filesystem::path dir;
};

}  // namespace apsis::testing
