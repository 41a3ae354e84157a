/*
 * Checks that IsSafeAssetName accepts relative, slash-separated names and refuses empty, absolute
 * or backslashed ones and those with empty, "." or ".." segments.
 */
#include "engine/render/asset_name.hpp"

#include <gtest/gtest.h>

namespace apsis::engine {
namespace {

TEST(AssetName, OnlyNamesInsideTheDataFolderPass) {
  for (const char* ok : {"Tank", "Parts/Fuel Tank", "UI/Buttons/Play", "a.b"}) EXPECT_TRUE(IsSafeAssetName(ok)) << ok;
  for (const char* bad : {"", "/etc/hostname", "../secret", "Parts/../../x", "a\\b", "./a", "a//b", "a/", "a/.."})
    EXPECT_FALSE(IsSafeAssetName(bad)) << bad;
}

}  // namespace
}  // namespace apsis::engine
