#pragma once
// Points the user data folder, and with it the program's store, at a fresh temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/files.hpp"
#include "engine/store.hpp"

namespace apsis {

class UserDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    userDir = std::filesystem::temp_directory_path() /
              ("apsis-core-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(userDir);
    engine::Store::CloseMain();
    engine::files::SetUserDir(userDir);
  }
  void TearDown() override {
    engine::Store::CloseMain();
    std::filesystem::remove_all(userDir);
  }

  std::filesystem::path userDir;
};

}  // namespace apsis
