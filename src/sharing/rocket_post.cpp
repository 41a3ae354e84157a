#include "sharing/rocket_post.hpp"

#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "flight/modules/move_module.hpp"

namespace apsis::sharing {

namespace {

void SetText(const engine::Handle<engine::UIText>& text, const std::string& value) {
  if (text) text->text = value;
}

// Only a mark that differs is changed.
void SetShown(const engine::Handle<engine::Node>& mark, bool shown) {
  if (mark && mark->activeSelf() != shown) mark->SetActive(shown);
}

}  // namespace

std::string RocketPost::GetScoreString(int score) {
  if (score < 1000) return std::to_string(score);
  if (score <= 9999) return std::to_string(score / 1000) + "." + std::to_string(score / 100 % 10) + "k";
  return std::to_string(score / 1000) + "k";
}

void RocketPost::LoadPage(const std::string& title, const std::string& rocketId, int score, bool hasUpVoted,
                          bool hasDownVoted, bool canDelete) {
  if (!node()->activeSelf()) node()->SetActive(true);
  SetTitle(title);
  SetID(rocketId);
  SetScore(score);
  SetUpVoted(hasUpVoted);
  SetDownVoted(hasDownVoted);
  SetDeletable(canDelete);
}

void RocketPost::Show() { node()->SetActive(true); }
void RocketPost::HidePage() { node()->SetActive(false); }

void RocketPost::PlayAnimation() {
  if (!anim) return;
  anim->SetTargetTime(1);
  anim->SetTime(0);
}

void RocketPost::SetID(const std::string& id) {
  ID = id;
  SetText(idText, id);
}
void RocketPost::SetTitle(const std::string& title) { SetText(titleText, title); }
void RocketPost::SetScore(int score) { SetText(scoreText, GetScoreString(score)); }
void RocketPost::SetUpVoted(bool has) { SetShown(upVoteHighlight, has); }
void RocketPost::SetDownVoted(bool has) { SetShown(downVoteHightlight, has); }
void RocketPost::SetDeletable(bool able) { SetShown(deleteButton, able); }

void RocketPost::RegisterType(engine::Registry& registry) {
  registry.Register<RocketPost>("RocketPost")
      .Field("titleText", &RocketPost::titleText)
      .Field("idText", &RocketPost::idText)
      .Field("scoreText", &RocketPost::scoreText)
      .Field("upVoteHighlight", &RocketPost::upVoteHighlight)
      .Field("downVoteHightlight", &RocketPost::downVoteHightlight)
      .Field("deleteButton", &RocketPost::deleteButton)
      .Field("previewImage", &RocketPost::previewImage)
      .Field("anim", &RocketPost::anim);
}

}  // namespace apsis::sharing
