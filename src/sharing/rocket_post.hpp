#pragma once
// The list item that shows one shared rocket: title, identifier, score, the player's vote marks
// and a delete button, with an entry animation.
#include <string>

#include "engine/component.hpp"
#include "engine/handle.hpp"

namespace apsis {
class MoveModule;
}
namespace apsis::engine {
class Node;
class UIText;
class UIImage;
class Registry;
}  // namespace apsis::engine

namespace apsis::sharing {

// One rocket of a page, as a listing hands it over.
struct PageContainer {
  PageContainer(std::string title, std::string id, std::string json)
      : rocketTitle(std::move(title)), rocketId(std::move(id)), rocketJson(std::move(json)) {}
  std::string rocketTitle;
  std::string rocketId;
  std::string rocketJson;
};

class RocketPost : public engine::Behaviour {
 public:
  std::string ID;
  std::string rocketJSON;
  engine::Handle<engine::UIText> titleText;
  engine::Handle<engine::UIText> idText;
  engine::Handle<engine::UIText> scoreText;
  engine::Handle<engine::Node> upVoteHighlight;
  engine::Handle<engine::Node> downVoteHightlight;
  engine::Handle<engine::Node> deleteButton;
  engine::Handle<engine::UIImage> previewImage;
  engine::Handle<MoveModule> anim;

  void LoadPage(const std::string& title, const std::string& rocketId, int score, bool hasUpVoted,
                bool hasDownVoted, bool canDelete);
  void Show();
  void HidePage();
  // Plays the entry animation from its start.
  void PlayAnimation();
  void SetID(const std::string& id);
  void SetTitle(const std::string& title);
  void SetScore(int score);
  void SetUpVoted(bool has);
  void SetDownVoted(bool has);
  void SetDeletable(bool able);

  // 999, 1.2k for 1234, 25k for 25999.
  static std::string GetScoreString(int score);
  static void RegisterType(engine::Registry& registry);
};

}  // namespace apsis::sharing
