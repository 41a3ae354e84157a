/*
 * Checks which asset names are accepted and which are refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/files.hpp"

namespace apsis::engine::files {
namespace {

TEST(AssetName, OnlyNamesInsideTheDataFolderPass) {
  for (const char* ok : {"Tank", "Parts/Fuel Tank", "UI/Buttons/Play", "a.b"}) EXPECT_TRUE(IsSafeAssetName(ok)) << ok;
  for (const char* bad : {"", "/etc/hostname", "../secret", "Parts/../../x", "a\\b", "./a", "a//b", "a/", "a/.."})
    EXPECT_FALSE(IsSafeAssetName(bad)) << bad;
  // The length 14 carries the name past its NUL; a plain char pointer would end at Tank, which
  // passes.
  EXPECT_FALSE(IsSafeAssetName(std::string("Tank\0/../../x", 14))) << "a NUL ends the path early for the system";
}

}  // namespace
}  // namespace apsis::engine::files
