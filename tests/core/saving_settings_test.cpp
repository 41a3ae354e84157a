/*
 * Checks how settings and records behave in the key-value store: what absent or odd values read
 * as, and which writes reach the disk at once. The Saving and Ref calls work on Store::Main, so
 * the tests look beneath them through that store, or through a second connection when the disk
 * matters. The enum names serve as the store's keys, which is why they are tested too.
 */
#include <gtest/gtest.h>

#include "core/ref.hpp"
#include "core/saving_settings.hpp"
#include "engine/store.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

using Saving::SaveKey;
using Saving::SettingKey;

class SavingTest : public testing::UserDirTest {
 protected:
  // A second connection sees only what was committed to disk.
  engine::Store OnDisk() { return engine::Store(userDir / "store.sqlite3"); }
};

TEST_F(SavingTest, SettingNeverStoredReadsFalseAndTogglesToOne) {
  // HasSetting tells a setting never stored from one stored as false; LoadSetting reads both as
  // false.
  EXPECT_FALSE(Saving::HasSetting(SettingKey::noGravity));
  EXPECT_FALSE(Saving::LoadSetting(SettingKey::noGravity));
  Saving::ToggleSetting(SettingKey::noGravity);
  EXPECT_TRUE(Saving::HasSetting(SettingKey::noGravity));
  EXPECT_EQ(engine::Store::Main().GetInt("noGravity", -1), 1);
  Saving::ToggleSetting(SettingKey::noGravity);
  // Switching off stores 0 and keeps the key, or the fallback of -1 would come back.
  EXPECT_EQ(engine::Store::Main().GetInt("noGravity", -1), 0);
}

TEST_F(SavingTest, OnlyTheIntegerOneReadsTrue) {
  engine::Store& store = engine::Store::Main();
  const struct { int64_t stored; bool read; } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const auto& c : cases) {
    store.SetInt("disableSound", c.stored);
    EXPECT_EQ(Saving::LoadSetting(SettingKey::disableSound), c.read) << c.stored;
  }
  // The type counts as well as the value: the text "1" is not the integer 1.
  store.SetString("disableSound", "1");
  EXPECT_FALSE(Saving::LoadSetting(SettingKey::disableSound));
  // Toggling a value that reads false stores 1.
  store.SetInt("disableSound", 7);
  Saving::ToggleSetting(SettingKey::disableSound);
  EXPECT_EQ(store.GetInt("disableSound"), 1);
}

TEST_F(SavingTest, SettingsAndRecordsAreFlushedAtOnceButDeletesAreNot) {
  Saving::SaveSetting(SettingKey::disable60fps, true);
  Ref::SaveJsonString(R"({"parts":[]})", SaveKey::ToLaunch);
  {
    // The block closes the second connection before the delete below, which then gets a fresh one
    // to look through.
    engine::Store disk = OnDisk();
    EXPECT_EQ(disk.GetInt("disable60fps"), 1);
    EXPECT_EQ(disk.GetString("ToLaunch"), R"({"parts":[]})");
  }
  Ref::DeleteFile(SaveKey::ToLaunch);
  EXPECT_FALSE(Ref::FileExists(SaveKey::ToLaunch));
  EXPECT_EQ(Ref::LoadJsonString(SaveKey::ToLaunch), "");
  // The delete shows at once in this process, but the disk keeps the old record until something
  // flushes the store.
  EXPECT_EQ(OnDisk().GetString("ToLaunch"), R"({"parts":[]})");
}

TEST_F(SavingTest, RecordNeverStoredIsEmptyAndDeletingItIsHarmless) {
  EXPECT_FALSE(Ref::FileExists(SaveKey::GameQuicksaves));
  // A record never stored reads as empty text, the same as a deleted one; only FileExists is asked
  // whether it is there.
  EXPECT_EQ(Ref::LoadJsonString(SaveKey::GameQuicksaves), "");
  Ref::DeleteFile(SaveKey::GameQuicksaves);
  EXPECT_FALSE(Ref::FileExists(SaveKey::GameQuicksaves));
}

TEST(SavingNames, KeysAreTheValueNames) {
  EXPECT_EQ(Saving::Name(SettingKey::seenBuildInstructions), "seenBuildInstructions");
  EXPECT_EQ(Saving::Name(SettingKey::transferComplete), "transferComplete");
  EXPECT_EQ(Saving::Name(SaveKey::ToLaunch), "ToLaunch");
  EXPECT_EQ(Saving::Name(SaveKey::CrashInfo), "CrashInfo");
  // Both loops rely on enum values running from 0 without gaps up to the last one named here. A
  // value added after it is not covered until the bound is moved.
  for (int i = 0; i <= static_cast<int>(SettingKey::transferComplete); ++i)
    EXPECT_EQ(Saving::SettingKeyFromName(Saving::Name(SettingKey(i))), SettingKey(i));
  for (int i = 0; i <= static_cast<int>(SaveKey::CrashInfo); ++i)
    EXPECT_EQ(Saving::SaveKeyFromName(Saving::Name(SaveKey(i))), SaveKey(i));
  EXPECT_EQ(Saving::SettingKeyFromName("lang"), std::nullopt);
}

}  // namespace
}  // namespace apsis
