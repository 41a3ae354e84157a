#pragma once
// The main menu's news line: once per scene start the news page, when an address is set, is
// downloaded over HTTPS off the main thread; its first "<!news>title:line;line<!news>" stretch fills the title and body texts,
// and the "new" marker shows when the title differs from the one stored as "newsTitle".
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace apsis::engine {
class Node;
class Registry;
class UIText;
}  // namespace apsis::engine

namespace apsis::sharing {

struct NewsItem {
  std::string title;
  std::string body;  // lines separated by a line feed
};

// The news of a page, or the failure's description.
struct NewsParse {
  std::optional<NewsItem> news;
  std::string error;
};
NewsParse ParseNewsPage(const std::string& document);

class NewsManager : public engine::Behaviour {
 public:
  // No news page exists yet: with no address in the store the news line is neither fetched nor shown.
  static constexpr const char* kDefaultAddress = "";
  static constexpr const char* kAddressKey = "newsAddress";
  static constexpr const char* kTitleKey = "newsTitle";
  static constexpr const char* kFailureTitle = "Something went wrong...";
  // A PEM file of trusted roots used instead of the system's (tests serve with their own CA).
  static inline std::string caFile;

  engine::Handle<engine::UIText> newsTitle;
  engine::Handle<engine::UIText> newsText;
  engine::Handle<engine::Node> newsHeader;

  // Run on the main thread once the texts are set (a menu may lay itself out again).
  std::function<void()> onNewsShown;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The texts shown, for a menu that draws them itself.
  bool done() const { return done_; }
  const std::string& title() const { return title_; }
  const std::string& body() const { return body_; }
  bool isNew() const { return isNew_; }

  // The address the store names, else the built-in one (empty: no news).
  static std::string Address();
  static void RegisterType(engine::Registry& registry);

 private:
  struct Download;
  void Show(const std::string& document, bool ok, const std::string& error);

  std::shared_ptr<Download> download_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  bool done_ = false;
  bool isNew_ = false;
  std::string title_;
  std::string body_;
};

}  // namespace apsis::sharing
