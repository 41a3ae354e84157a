/*
 * Downloads the news page in the background, cuts a title and body out of its text and shows them.
 * Start hands the download's callback a shared Download; Update polls it each frame, takes the
 * result once and passes it to Show, which fills the texts and remembers the title in the store.
 * The callback touches only that shared state, so the scene's objects are used from Update alone.
 */
#include "sharing/news_manager.hpp"

#include <mutex>

#include "core/localization_manager.hpp"
#include "engine/log.hpp"
#include "engine/net/https_get.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/store.hpp"
#include "engine/ui/ui_text.hpp"
#include "sharing/split_text.hpp"

namespace apsis::sharing {

namespace {

constexpr std::string_view kMarker = "<!news>";

// The first "<!news>…<!news>" on one line: the earliest marker that a later marker follows with
// no line break in between (as the lazy pattern <!news>(.*?)<!news> would match).
std::optional<std::string> FindNewsStretch(const std::string& document) {
  // When a line break splits a pair, the search moves on and the marker that failed as the closing
  // one is tried as the opening one. With a line break after "a", "<!news>a" followed by
  // "<!news>b:c<!news>" yields the stretch "<!news>b:c<!news>".
  for (size_t open = document.find(kMarker); open != std::string::npos; open = document.find(kMarker, open + 1)) {
    const size_t from = open + kMarker.size();
    const size_t close = document.find(kMarker, from);
    // With no marker after this one, no later opening could be closed either.
    if (close == std::string::npos) return std::nullopt;
    const size_t lineBreak = document.find_first_of("\r\n", from);
    if (lineBreak == std::string::npos || lineBreak > close) return document.substr(open, close + kMarker.size() - open);
  }
  return std::nullopt;
}

}  // namespace

NewsParse ParseNewsPage(const std::string& document) {
  NewsParse result;
  auto stretch = FindNewsStretch(document);
  if (!stretch) {
    result.error = "The page holds no news";
    return result;
  }
  std::string inner;
  // Copies the text around the markers. For "<!news>T:a;b<!news>" the first pass appends nothing,
  // the second "T:a;b", and the last starts at the end of the stretch and appends nothing before
  // leaving.
  for (size_t at = 0;;) {
    size_t marker = stretch->find(kMarker, at);
    inner.append(*stretch, at, marker == std::string::npos ? std::string::npos : marker - at);
    if (marker == std::string::npos) break;
    at = marker + kMarker.size();
  }
  // "T:a;b" gives the title "T" and a body of two lines, "a" and "b". Only the first two pieces
  // are used, so a second colon ends the body.
  const auto pieces = SplitText(inner, ':');
  if (pieces.size() < 2) {
    result.error = "The news has no \":\" after its title";
    return result;
  }
  NewsItem item;
  item.title = pieces[0];
  const auto lines = SplitText(pieces[1], ';');
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) item.body += '\n';
    item.body += lines[i];
  }
  result.news = std::move(item);
  return result;
}

// Shared with the download thread, which may outlive the scene.
struct NewsManager::Download {
  std::mutex mutex;
  bool finished = false;
  engine::HttpsResult result;
};

std::string NewsManager::Address() {
  std::string address = engine::Store::Main().GetString(kAddressKey);
  return address.empty() ? kDefaultAddress : address;
}

void NewsManager::Start() {
  const std::string address = Address();
  if (address.empty()) {
    node()->SetActive(false);
    return;
  }
  download_ = std::make_shared<Download>();
  engine::HttpsOptions options;
  options.caFile = caFile;
  // The flag is shared between the options and this object, so OnDestroy can set it while the
  // download holds its own reference.
  options.cancel = cancel_ = std::make_shared<std::atomic<bool>>(false);
  // Captures the shared state and not this object, which may be destroyed before the callback
  // runs.
  engine::HttpsGetInBackground(address, options, [download = download_](engine::HttpsResult result) {
    std::lock_guard lock(download->mutex);
    download->result = std::move(result);
    download->finished = true;
  });
}

// A download that nobody will show any more is abandoned.
void NewsManager::OnDestroy() {
  if (cancel_) cancel_->store(true);
}

void NewsManager::Update() {
  if (!download_) return;
  engine::HttpsResult result;
  {
    std::lock_guard lock(download_->mutex);
    if (!download_->finished) return;
    result = std::move(download_->result);
  }
  // Done after the lock is released: dropping the last reference inside the block would destroy
  // the mutex while it is held. The null pointer also makes later frames return at once, so the
  // result is shown once.
  download_.reset();
  if (!result.ok) engine::LogInfo("News: {}", result.error);
  Show(result.body, result.ok, result.error);
}

void NewsManager::Show(const std::string& document, bool ok, const std::string& error) {
  NewsParse parsed;
  if (ok) parsed = ParseNewsPage(document);
  else parsed.error = error;

  isNew_ = false;
  if (parsed.news) {
    title_ = parsed.news->title;
    body_ = parsed.news->body;
    engine::Store& store = engine::Store::Main();
    // Only the title decides: a page with a changed body under the same title is not marked as
    // new. A failed download leaves the stored title alone, so the next success is still compared
    // with the last title received.
    if (store.GetString(kTitleKey) != title_) {
      store.SetString(kTitleKey, title_);
      store.Flush();
      isNew_ = true;
    }
  } else {
    title_ = Tr(kFailureTitle);
    body_ = parsed.error;
  }
  if (newsTitle) newsTitle->text = title_;
  if (newsText) newsText->text = body_;
  if (isNew_ && newsHeader) newsHeader->SetActive(true);
  // Set before the callback, so a menu that reads done, title or body from it finds the final
  // values.
  done_ = true;
  if (onNewsShown) onNewsShown();
}

void NewsManager::RegisterType(engine::Registry& registry) {
  registry.Register<NewsManager>("NewsManager")
      .Field("newsTitle", &NewsManager::newsTitle)
      .Field("newsText", &NewsManager::newsText)
      .Field("newsHeader", &NewsManager::newsHeader);
}

}  // namespace apsis::sharing
