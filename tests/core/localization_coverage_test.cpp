// Every text a player can read must be in the translation table with both columns: the texts of
// the shipped layouts and the Chinese texts the code shows. A failure names the file and the text
// and says how to add it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "core/localization_manager.hpp"
#include "engine/files.hpp"
#include "engine/json.hpp"

namespace apsis {
namespace {

namespace fs = std::filesystem;
constexpr const char* kHowTo = "add a line key=中文=English to data/My/lang.txt (docs/localisation.md)";

const LocalizationManager& ShippedTable(std::vector<std::string>* problems = nullptr) {
  static LocalizationManager table;
  static std::vector<std::string> found;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    auto text = engine::files::ReadText(engine::files::DataDir() / LocalizationManager::kTable);
    if (text) found = table.LoadTable(*text, LocalizationManager::kTable);
    else found.push_back("the table is missing");
  }
  if (problems) *problems = found;
  return table;
}

bool HasWords(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80 || std::isalpha(c)) return true;
  return false;
}

// Chinese (CJK ideographs and full-width forms) in UTF-8: lead bytes E2 BA – E9 BF, or EF BC–EF BF.
bool HasChinese(const std::string& text) {
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    const auto c0 = static_cast<unsigned char>(text[i]), c1 = static_cast<unsigned char>(text[i + 1]);
    if ((c0 >= 0xE3 && c0 <= 0xE9) || (c0 == 0xE2 && c1 >= 0xBA) || (c0 == 0xEF && c1 >= 0xBC && c1 <= 0xBF))
      return true;
  }
  return false;
}

void CheckNode(const engine::Json& node, const std::string& file, const std::string& path,
               std::vector<std::string>& problems, int& texts) {
  if (!node.is_object()) return;
  const std::string here = path + "/" + node.value("name", std::string("?"));
  std::string text, key;
  bool localized = false;
  for (const auto& c : node.value("components", engine::Json::array())) {
    const auto type = c.value("type", std::string());
    const auto fields = c.value("fields", engine::Json::object());
    if (type == "UIText") text = fields.value("text", std::string());
    if (type == "LocalizationText") {
      localized = true;
      key = fields.value("key", std::string());
    }
  }
  const LocalizationManager& table = ShippedTable();
  if (localized || !text.empty()) ++texts;
  if (localized && !table.HasTranslation(key))
    problems.push_back(file + ": " + here + ": key \"" + key + "\" lacks a Chinese or English text; " + kHowTo);
  if (!localized && HasWords(text))
    problems.push_back(file + ": " + here + ": text \"" + text +
                       "\" is not translated; give it a LocalizationText whose key is in data/My/lang.txt");
  for (const auto& child : node.value("children", engine::Json::array())) CheckNode(child, file, here, problems, texts);
}

TEST(LocalizationCoverage, ShippedTableReadsCleanly) {
  std::vector<std::string> problems;
  ShippedTable(&problems);
  for (const auto& p : problems) ADD_FAILURE() << p;
}

TEST(LocalizationCoverage, EveryLayoutTextIsTranslated) {
  std::vector<std::string> problems;
  int texts = 0;
  for (const auto& entry : fs::recursive_directory_iterator(engine::files::DataDir() / "UI")) {
    if (entry.path().extension() != ".json") continue;
    const auto body = engine::files::ReadText(entry.path());
    ASSERT_TRUE(body) << entry.path();
    const auto json = engine::Json::parse(*body, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << entry.path();
    CheckNode(json, "data/UI/" + entry.path().filename().string(), "", problems, texts);
  }
  EXPECT_GT(texts, 0);
  for (const auto& p : problems) ADD_FAILURE() << p;
}

// The code puts messages together from a number and a text of the table ("5x 时间加速"): each text
// with an English column must come out in English there too, not only when it stands alone.
TEST(LocalizationCoverage, EveryTextOfTheTableTranslatesAfterANumber) {
  const auto body = engine::files::ReadText(engine::files::DataDir() / LocalizationManager::kTable);
  ASSERT_TRUE(body);
  LocalizationManager table;
  table.LoadTable(*body, LocalizationManager::kTable);
  table.language = LocalizationManager::english;
  int checked = 0;
  for (const auto& [key, chinese] : table.dic1) {
    if (!HasChinese(chinese) || table.dic2[key].empty()) continue;
    ++checked;
    const std::string out = table.Translate("12" + chinese);
    EXPECT_FALSE(HasChinese(out)) << key << ": \"12" << chinese << "\" reads \"" << out << "\"";
  }
  EXPECT_GT(checked, 0);
}

// String literals with Chinese in the game's sources, except the format strings of log lines
// (read by developers, not players) and comments.
TEST(LocalizationCoverage, EveryChineseMessageOfTheCodeIsTranslated) {
  const fs::path src = fs::path(APSIS_SOURCE_DIR) / "src";
  static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  static const std::regex logCall(R"(\bLog(Error|Info|Line)\s*\()");
  std::vector<std::string> problems;
  int found = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".hpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const auto comment = line.find("//");
      const auto firstQuote = line.find('"');
      if (comment != std::string::npos && (firstQuote == std::string::npos || comment < firstQuote))
        line.resize(comment);
      if (!HasChinese(line) || std::regex_search(line, logCall)) continue;
      for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m) {
        const std::string text = (*m)[1];
        if (!HasChinese(text)) continue;
        ++found;
        if (!ShippedTable().HasTranslation(text))
          problems.push_back(fs::relative(entry.path(), APSIS_SOURCE_DIR).string() + ":" + std::to_string(number) +
                             ": \"" + text + "\" is shown to players without a translation; " + kHowTo);
      }
    }
  }
  EXPECT_GT(found, 0);
  for (const auto& p : problems) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace apsis
