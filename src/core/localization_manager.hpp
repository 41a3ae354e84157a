#pragma once
// The game's two languages. The translation table data/My/lang.txt holds one text per line as
// key=Chinese=English; texts that the code writes in Chinese are looked up by their Chinese column,
// scene texts by key (LocalizationText). The chosen language is kept in the store under "lang".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace apsis {

class LocalizationManager {
 public:
  static constexpr std::string_view chinese = "zh";
  static constexpr std::string_view english = "en";
  static constexpr std::string_view kStoreKey = "lang";
  // Asset name of the table under the data folder.
  static constexpr std::string_view kTable = "My/lang.txt";

  // Created on first use: reads the table, and with no stored language stores the channel's.
  static LocalizationManager& GetInstance();
  // Forgets the instance, so the next GetInstance reads the table and the store afresh (tests, and
  // the player's store being replaced).
  static void ResetInstance();

  // "overseas" unless the system asks for Chinese; decides the first language on desktop.
  static std::string Channel();

  std::string language{chinese};
  std::unordered_map<std::string, std::string> dic1;  // key → Chinese
  std::unordered_map<std::string, std::string> dic2;  // key → English

  // Switches at once and stores the choice.
  void setLang(const std::string& lan);
  // The Chinese column when the language is "zh", the English one for every other code; none for
  // an unknown key.
  std::optional<std::string> GetValue(std::string_view key) const;

  // `text` in the current language: the line whose key or Chinese column it is (trailing spaces,
  // colons and line marks "/" stay outside the lookup, so "质量: " reads the line of "质量"). In
  // English, a text put together from pieces has each Chinese piece of the table replaced, so
  // "质量: 1.3吨/" reads "Mass: 1.3t/". Unknown texts come back unchanged.
  std::string Translate(std::string_view text) const;
  // Whether Translate finds a line for text with both columns filled.
  bool HasTranslation(std::string_view text) const;

  // Adds the lines of a table; a line with other than three fields, a repeated key or an empty key
  // is skipped with a logged line (the first of a key is kept). Blank lines and lines starting with
  // "#" are comments. Returns the problems as "source:line: what".
  std::vector<std::string> LoadTable(std::string_view text, std::string_view source);

 private:
  const std::string* KeyOf(std::string_view text) const;
  std::unordered_map<std::string, std::string> keyOfChinese_;  // first key of each Chinese text
  // Texts of the table with Chinese in them and their English, longest first.
  std::vector<std::pair<std::string, std::string>> pieces_;
  // The pieces by their first two bytes (indices into pieces_, longest first), and the one-byte ones:
  // a text is scanned without trying every piece at every character.
  std::unordered_map<uint16_t, std::vector<size_t>> piecesByLead_;
  std::vector<size_t> shortPieces_;
};

// Shorthand for LocalizationManager::GetInstance().Translate(text).
std::string Tr(std::string_view text);

}  // namespace apsis
