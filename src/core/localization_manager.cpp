/*
 * Turns keys or Chinese source text into the current language. LoadTable fills two dictionaries
 * with the same keys, a reverse map from Chinese text to key, and a list of replaceable pieces
 * with a two-byte index. Translate tries the whole text first, through KeyOf and GetValue, and
 * falls back to replacing pieces. GetInstance loads the table and then takes the language from the
 * store; lookups read `language` at call time, so a switch needs no reload.
 */
#include "core/localization_manager.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/store.hpp"

namespace apsis {
namespace {

std::unique_ptr<LocalizationManager>& Instance() {
  // Held by pointer so that ResetInstance can destroy it; a reference taken from GetInstance must
  // not be used after a reset.
  static std::unique_ptr<LocalizationManager> instance;
  return instance;
}

// Splits "质量: " into the looked-up core "质量" and the tail ": " kept as it stands.
std::pair<std::string_view, std::string_view> SplitTail(std::string_view text) {
  // Works backwards in bytes. For "质量 ： " (11 bytes) the first loop drops the last space (10), the
  // colon step drops three bytes (7) and its inner loop the other space, leaving the 6 bytes of
  // "质量". A text of marks alone gives an empty core.
  size_t end = text.size();
  while (end > 0 && std::string_view(" :/\t\n").find(text[end - 1]) != std::string_view::npos) --end;
  // A full-width colon "：" (EF BC 9A) belongs to the tail too.
  while (end >= 3 && text.substr(end - 3, 3) == "\xEF\xBC\x9A") {
    end -= 3;
    while (end > 0 && std::string_view(" :/").find(text[end - 1]) != std::string_view::npos) --end;
  }
  // Both views point into the caller's text, which must outlive them.
  return {text.substr(0, end), text.substr(end)};
}

// The first two bytes of a text of at least two.
uint16_t Lead(std::string_view text) {
  // The casts stop a signed char from spreading its sign bit over the upper byte; "质" (E8 B4 A8)
  // gives 0xE8B4.
  return static_cast<uint16_t>(static_cast<unsigned char>(text[0]) << 8 | static_cast<unsigned char>(text[1]));
}

}  // namespace

LocalizationManager& LocalizationManager::GetInstance() {
  auto& instance = Instance();
  if (instance) return *instance;
  instance = std::make_unique<LocalizationManager>();
  const auto path = engine::files::DataDir() / kTable;
  if (auto text = engine::files::ReadText(path))
    instance->LoadTable(*text, std::string(kTable));
  else
    engine::LogError("Missing translation table {}: texts show their keys", path.string());
  engine::Store& store = engine::Store::Main();
  // The locale is consulted only while the store has no language, so a later choice by the player
  // outlasts a change of system locale.
  if (!store.Has(kStoreKey)) {
    store.SetString(kStoreKey, Channel() == "overseas" ? english : chinese);
    store.Flush();
  }
  instance->setLang(store.GetString(kStoreKey));
  return *instance;
}

void LocalizationManager::ResetInstance() { Instance().reset(); }

std::string LocalizationManager::Channel() {
  // The first of the POSIX locale variables that is set decides, as it does for messages.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset: LC_ALL="" with LANG="zh_CN.UTF-8" gives "zh", while
    // LC_ALL="en_US.UTF-8" decides for "overseas" whatever LANG says.
    if (!value || !*value) continue;
    return std::string_view(value).starts_with("zh") ? "zh" : "overseas";
  }
  return "overseas";
}

void LocalizationManager::setLang(const std::string& lan) {
  if (language != lan) engine::LogInfo("Language: {}", lan);
  language = lan;
  engine::Store& store = engine::Store::Main();
  store.SetString(kStoreKey, lan);
  store.Flush();
}

std::optional<std::string> LocalizationManager::GetValue(std::string_view key) const {
  const auto& dic = language == chinese ? dic1 : dic2;
  auto it = dic.find(std::string(key));
  if (it == dic.end()) return std::nullopt;
  // An empty column comes back as an empty string, not as nullopt, which is why Translate tests
  // for emptiness as well.
  return it->second;
}

const std::string* LocalizationManager::KeyOf(std::string_view text) const {
  const std::string core(text);
  // Keys win over Chinese texts. The returned pointer refers to a string inside the map; rehashing
  // does not move it, so it lasts as long as its entry.
  if (auto it = dic1.find(core); it != dic1.end()) return &it->first;
  auto it = keyOfChinese_.find(core);
  return it == keyOfChinese_.end() ? nullptr : &it->second;
}

std::string LocalizationManager::Translate(std::string_view text) const {
  auto [core, tail] = SplitTail(text);
  if (const std::string* key = core.empty() ? nullptr : KeyOf(core)) {
    auto value = GetValue(*key);
    if (value && !value->empty()) return *value + std::string(tail);
  }
  if (language == chinese) return std::string(text);
  // A message put together from pieces ("质量: 1.3吨"): each known Chinese piece is replaced,
  // the longest first, so numbers and names between them stay.
  std::string out;
  // Each pass either replaces a whole piece or copies one byte. Copying single bytes keeps
  // multi-byte characters intact, because the bytes of an unmatched character follow each other in
  // order.
  for (size_t i = 0; i < text.size();) {
    const std::pair<std::string, std::string>* hit = nullptr;
    auto tryPieces = [&](const std::vector<size_t>& candidates) {
      for (size_t k : candidates)
        if (text.substr(i, pieces_[k].first.size()) == pieces_[k].first) {
          // The candidate lists keep the order of pieces_, so the first match is the longest one.
          hit = &pieces_[k];
          return;
        }
    };
    // A piece may start with a letter ("x 时间加速" after the warp factor), so every place is tried.
    if (i + 1 < text.size())
      if (auto it = piecesByLead_.find(Lead(text.substr(i))); it != piecesByLead_.end()) tryPieces(it->second);
    // Pieces contain at least one byte of 0x80 or more, so a one-byte piece cannot match an ASCII
    // byte.
    if (!hit && static_cast<unsigned char>(text[i]) >= 0x80) tryPieces(shortPieces_);
    if (hit) {
      out += hit->second;
      i += hit->first.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

bool LocalizationManager::HasTranslation(std::string_view text) const {
  // Whole texts only: a message that Translate can merely patch piece by piece gives false.
  const std::string* key = KeyOf(SplitTail(text).first);
  if (!key) return false;
  auto zh = dic1.find(*key), en = dic2.find(*key);
  return zh != dic1.end() && en != dic2.end() && !zh->second.empty() && !en->second.empty();
}

std::vector<std::string> LocalizationManager::LoadTable(std::string_view text, std::string_view source) {
  std::vector<std::string> problems;
  size_t lineNo = 0;
  // With `<=` a text ending in a newline yields one last empty line, which is skipped; start then
  // becomes size + 1 and ends the loop.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::vector<std::string_view> fields;
    // A closing "=" still produces a field: "a=甲=" has three, the last one empty, while "a=甲" has
    // two and is rejected.
    for (size_t from = 0;;) {
      size_t eq = line.find('=', from);
      fields.push_back(line.substr(from, eq == std::string_view::npos ? std::string_view::npos : eq - from));
      if (eq == std::string_view::npos) break;
      from = eq + 1;
    }
    auto problem = [&](std::string_view what) {
      problems.push_back(fmt::format("{}:{}: {}", source, lineNo, what));
      engine::LogInfo("{}", problems.back());
    };
    if (fields.size() != 3) {
      problem(fields.size() < 3 ? "fewer than three fields (key=Chinese=English); line skipped"
                                : "more than three fields (a text cannot hold \"=\"); line skipped");
      continue;
    }
    const std::string key(fields[0]);
    if (key.empty()) {
      problem("empty key; line skipped");
      continue;
    }
    if (dic1.contains(key)) {
      problem(fmt::format("key \"{}\" repeated; the first line is kept", key));
      continue;
    }
    dic1.emplace(key, fields[1]);
    dic2.emplace(key, fields[2]);
    const bool hasChinese = std::any_of(fields[1].begin(), fields[1].end(),
                                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // The emplace stands first in the condition so that it runs for every accepted line. When two
    // keys share a Chinese text, the first keeps the reverse entry and the second adds no piece.
    if (keyOfChinese_.emplace(std::string(fields[1]), key).second && !fields[2].empty() && hasChinese)
      pieces_.emplace_back(fields[1], fields[2]);
  }
  std::stable_sort(pieces_.begin(), pieces_.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  // Sorting moves the pieces, so indices from an earlier LoadTable call are stale and both lists
  // are rebuilt from scratch.
  piecesByLead_.clear();
  shortPieces_.clear();
  for (size_t k = 0; k < pieces_.size(); ++k) {
    if (pieces_[k].first.size() >= 2)
      piecesByLead_[Lead(pieces_[k].first)].push_back(k);
    else
      shortPieces_.push_back(k);
  }
  return problems;
}

std::string Tr(std::string_view text) { return LocalizationManager::GetInstance().Translate(text); }

}  // namespace apsis
