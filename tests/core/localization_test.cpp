/*
 * Checks the translation table, the components that show its texts and pictures, and a serializer
 * for named text fields. The table tests load literal lines into a local manager, while the locale
 * and language-switch tests use the shared instance and the main store. The fixture therefore
 * resets that instance and clears the locale variables around each test. Components are read only
 * after an engine frame has run, since a language switch has a frame to reach them.
 */
#include "core/localization_manager.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "core/localization_image.hpp"
#include "core/localization_text.hpp"
#include "core/translation_serializer.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/store.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "support/temp_folder.hpp"

namespace apsis {
namespace {

// A fresh store and manager per test, with the locale the test names.
class LocalizationTest : public testing::UserDirTest {
 protected:
  void SetUp() override {
    
    LocalizationManager::ResetInstance();
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = getenv(v);
      // An absent variable is kept as nullopt, apart from one set to an empty string. The value is
      // copied before unsetenv, because the pointer from getenv need not stay valid after it.
      saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
  }
  void TearDown() override {
    // The else belongs to the inner if: a variable that was absent at the start is removed again,
    // even when the test has set it.
    for (auto& [name, value] : saved)
      if (value) setenv(name.c_str(), value->c_str(), 1); else unsetenv(name.c_str());
    LocalizationManager::ResetInstance();
    
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(LocalizationTest, FirstUseStoresTheLanguageOfTheSystemLocale) {
  struct Case {
    const char* var;
    const char* value;
    const char* stored;
  } cases[] = {{"LANG", "en_US.UTF-8", "en"}, {"LANG", "zh_CN.UTF-8", "zh"}, {"LANG", "de_DE.UTF-8", "en"},
               {"LC_ALL", "zh_TW.UTF-8", "zh"}, {nullptr, nullptr, "en"}};
  for (const Case& c : cases) {
    // Both the stored code and the manager have to go. Otherwise the choice stored by the case
    // before would win, and the locale would not be asked.
    engine::Store::Main().Delete(LocalizationManager::kStoreKey);
    LocalizationManager::ResetInstance();
    unsetenv("LANG");
    unsetenv("LC_ALL");
    if (c.var) setenv(c.var, c.value, 1);
    EXPECT_EQ(LocalizationManager::GetInstance().language, c.stored) << (c.value ? c.value : "no locale");
    EXPECT_EQ(engine::Store::Main().GetString(LocalizationManager::kStoreKey), c.stored);
  }
  // A stored choice wins over the locale.
  LocalizationManager::GetInstance().setLang("zh");
  // A new manager has to take its language from the store; en_GB would give "en" if the locale
  // were read instead.
  LocalizationManager::ResetInstance();
  setenv("LANG", "en_GB.UTF-8", 1);
  EXPECT_EQ(LocalizationManager::GetInstance().language, "zh");
}

TEST_F(LocalizationTest, TableSkipsMalformedLinesAndKeepsTheFirstOfARepeatedKey) {
  LocalizationManager loc;
  auto problems = loc.LoadTable(
      "# comment\n"
      "ok=好=Fine\r\n"
      "\n"
      "short=只有两个\n"
      "ok=又一个=Again\n"
      "eq=一=one=two\n"
      "=空键=Empty key\n"
      "last=最后=Last",
      "lang.txt");
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_NE(problems[0].find("lang.txt:4: fewer than three fields"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("lang.txt:5: key \"ok\" repeated"), std::string::npos) << problems[1];
  EXPECT_NE(problems[2].find("lang.txt:6: more than three fields"), std::string::npos) << problems[2];
  EXPECT_NE(problems[3].find("lang.txt:7: empty key"), std::string::npos) << problems[3];
  // Only "ok" and "last" remain. The "eq" line has four fields and is dropped whole, not cut to
  // three.
  EXPECT_EQ(loc.dic1.size(), 2u);
  EXPECT_EQ(loc.dic1["ok"], "好");
  EXPECT_EQ(loc.dic2["ok"], "Fine");  // the carriage return is not part of the text
  EXPECT_EQ(loc.dic2["last"], "Last");
}

TEST_F(LocalizationTest, LookupsInBothLanguages) {
  LocalizationManager loc;
  loc.LoadTable("music=音乐=Music\noff=关闭=Off\nmass=质量=Mass\nton=吨=t\nerr=加载 Planet 文件时出错=Planet file error\n"
                "empty=空=\nwarp=x 时间加速=x time warp\nabove=无法在=Not above\nabove.m=m以上部署降落伞=m\n",
                "t");
  loc.language = "en";
  struct Case {
    const char* in;
    const char* en;
    const char* zh;
  } cases[] = {
      {"music", "Music", "音乐"},         // a key
      {"音乐", "Music", "音乐"},          // a Chinese text
      {"音乐: ", "Music: ", "音乐: "},    // the tail stays outside the lookup
      {"质量: 1.3吨/", "Mass: 1.3t/", "质量: 1.3吨/"},  // pieces of a composed message
      {"加载 Planet 文件时出错: Verda", "Planet file error: Verda", "加载 Planet 文件时出错: Verda"},
      // pieces that start with a letter, after a number
      {"5x 时间加速", "5x time warp", "5x 时间加速"},
      {"无法在 2500m以上部署降落伞", "Not above 2500m", "无法在 2500m以上部署降落伞"},
      {"未知", "未知", "未知"},           // unknown texts stay
      {"空", "空", "空"},                 // an empty column does not blank a text
      {"", "", ""},
  };
  // Each input runs in both languages on one table. In English "无法在 2500m以上部署降落伞" is replaced
  // piece by piece: "无法在" gives "Not above", the number stays, and "m以上部署降落伞" gives "m".
  for (const Case& c : cases) {
    loc.language = "en";
    EXPECT_EQ(loc.Translate(c.in), c.en) << c.in;
    loc.language = "zh";
    EXPECT_EQ(loc.Translate(c.in), c.zh) << c.in;
  }
  // GetValue reports an unknown key as nullopt, where Translate hands the input back.
  EXPECT_EQ(loc.GetValue("nothing"), std::nullopt);
  loc.language = "fr";  // every other code reads English
  EXPECT_EQ(loc.GetValue("off"), "Off");
  EXPECT_TRUE(loc.HasTranslation("关闭: "));
  // The entry exists, but its English column is empty, and both columns are needed.
  EXPECT_FALSE(loc.HasTranslation("空"));
  EXPECT_FALSE(loc.HasTranslation("未知"));
}

TEST_F(LocalizationTest, TextsAndImagesFollowALanguageSwitchWithinAFrame) {
  engine::Engine eng;
  LocalizationManager& loc = LocalizationManager::GetInstance();
  loc.LoadTable("test.hello=你好=Hello\n", "test");
  loc.setLang("zh");
  auto* known = engine::Node::Create("Known")->AddComponent<engine::UIText>();
  known->node()->AddComponent<LocalizationText>()->key = "test.hello";
  auto* unknown = engine::Node::Create("Unknown")->AddComponent<engine::UIText>();
  unknown->node()->AddComponent<LocalizationText>()->key = "test.missing";
  auto* image = engine::Node::Create("Picture")->AddComponent<engine::UIImage>();
  auto* pictures = image->node()->AddComponent<LocalizationImage>();
  pictures->zh = "UI/MenuButton";
  pictures->en = "UI/MenuFocus";
  eng.Frame(0.02);
  EXPECT_EQ(known->text, "你好");
  EXPECT_EQ(unknown->text, "test.missing");  // visible, never blank
  ASSERT_TRUE(image->texture());
  const auto* chinesePicture = image->texture().get();

  loc.setLang("en");
  eng.Frame(0.02);
  EXPECT_EQ(known->text, "Hello");
  EXPECT_NE(image->texture().get(), chinesePicture);
  EXPECT_EQ(engine::Store::Main().GetString("lang"), "en");
  loc.setLang("ja");  // no picture for it: the English one stays
  const auto* englishPicture = image->texture().get();
  eng.Frame(0.02);
  EXPECT_EQ(image->texture().get(), englishPicture);
}

// Ties each name in the text to a member; serialize writes the fields in this order, while revert
// finds them by name.
struct Pair {
  std::string a, b;
  static constexpr auto kTextFields = std::array{std::pair{"a", &Pair::a}, std::pair{"b", &Pair::b}};
};

TEST(TranslationSerializer, RevertReadsNamedFieldsAndSerializeAppends) {
  // A line without "=" leaves its field empty, as "b" does here. Unknown names and blank lines, as
  // in the next text, are skipped.
  Pair p = TranslationSerializer::revert<Pair>("a=1\nb");
  EXPECT_EQ(p.a, "1");
  EXPECT_EQ(p.b, "");
  p = TranslationSerializer::revert<Pair>("b=x=y\nc=3\n\na=");
  EXPECT_EQ(p.b, "x=y");  // the value is everything after the first "="
  EXPECT_EQ(p.a, "");

  TranslationSerializer s;
  // The serializer keeps what it has written, so the second call returns both objects.
  s.serialize(Pair{"1", "2"});
  EXPECT_EQ(s.serialize(Pair{"3", ""}), "a=1\nb=2\na=3\nb=\n");
  Pair back = TranslationSerializer::revert<Pair>("a=1\nb=2\n");
  EXPECT_EQ(back.a + back.b, "12");
}

}  // namespace
}  // namespace apsis
