#include "engine/ui/ui_layout.hpp"
#include "engine/render/asset_name.hpp"

#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"

namespace apsis::engine {

namespace {

struct Preset {
  const char* name;
  Vec2 anchor;
};
constexpr Preset kPresets[] = {
    {"bottom-left", {0, 0}}, {"bottom", {0.5f, 0}}, {"bottom-right", {1, 0}}, {"left", {0, 0.5f}},
    {"center", {0.5f, 0.5f}}, {"right", {1, 0.5f}}, {"top-left", {0, 1}}, {"top", {0.5f, 1}},
    {"top-right", {1, 1}},
};
constexpr const char* kAlignments[] = {"upper-left", "upper-center", "upper-right", "middle-left", "middle-center",
                                       "middle-right", "lower-left", "lower-center", "lower-right"};

class Builder {
 public:
  Builder(std::string source, std::vector<std::string>* problems) : source_(std::move(source)), problems_(problems) {}

  void Problem(const std::string& where, const std::string& what) {
    std::string line = source_ + ": " + where + ": " + what;
    LogError("{}", line);
    if (problems_) problems_->push_back(std::move(line));
  }

  static void ReadVec(const Json& j, const char* key, Vec2& out) { ReadJsonVec2(j, key, out.x, out.y); }
  static void ReadColor(const Json& j, Color& c) {
    if (auto it = j.find("color"); it != j.end() && it->is_object()) {
      ReadJson(*it, "r", c.r);
      ReadJson(*it, "g", c.g);
      ReadJson(*it, "b", c.b);
      ReadJson(*it, "a", c.a);
    }
  }

  void Element(const Json& j, Node* parent, const std::string& path) {
    std::string name;
    if (!j.is_object() || !ReadJson(j, "name", name)) {
      Problem(path, "an element needs to be an object with a \"name\"");
      return;
    }
    const std::string where = path.empty() ? name : path + "/" + name;
    Node* node = Node::Create(name, parent);
    auto* rect = node->AddComponent<UIRect>();
    if (auto a = j.find("anchor"); a != j.end()) {
      bool known = false;
      if (a->is_string()) {
        const std::string preset = a->get<std::string>();
        if (preset == "stretch") {
          rect->anchorMin = {0, 0};
          rect->anchorMax = {1, 1};
          rect->sizeDelta = {0, 0};
          known = true;
        }
        for (const Preset& p : kPresets)
          if (preset == p.name) {
            rect->anchorMin = rect->anchorMax = rect->pivot = p.anchor;
            known = true;
          }
      }
      if (!known) Problem(where, "unknown \"anchor\"; it stays centred");
    }
    ReadVec(j, "anchorMin", rect->anchorMin);
    ReadVec(j, "anchorMax", rect->anchorMax);
    ReadVec(j, "pivot", rect->pivot);
    ReadVec(j, "position", rect->anchoredPosition);
    ReadVec(j, "size", rect->sizeDelta);
    bool active = true;
    ReadJson(j, "active", active);

    if (auto it = j.find("image"); it != j.end()) {
      if (!it->is_object()) {
        Problem(where, "\"image\" is not an object");
      } else {
        auto* image = node->AddComponent<UIImage>();
        std::string texture;
        if (ReadJson(*it, "texture", texture)) image->SetTexture(std::string_view(texture));
        ReadColor(*it, image->color);
        int mode = 0;
        if (ReadJson(*it, "drawMode", mode) && mode >= 0 && mode <= 2) image->drawMode = static_cast<SpriteDrawMode>(mode);
        if (auto b = it->find("border"); b != it->end() && b->is_object()) {
          ReadJson(*b, "x", image->border.x);
          ReadJson(*b, "y", image->border.y);
          ReadJson(*b, "z", image->border.z);
          ReadJson(*b, "w", image->border.w);
        }
        if (auto r = it->find("rect"); r != it->end() && r->is_object()) {
          ReadJson(*r, "x", image->rect.x);
          ReadJson(*r, "y", image->rect.y);
          ReadJson(*r, "w", image->rect.w);
          ReadJson(*r, "h", image->rect.h);
        }
        ReadJson(*it, "pixelsPerUnit", image->pixelsPerUnit);
      }
    }
    if (auto it = j.find("text"); it != j.end()) {
      if (!it->is_object()) {
        Problem(where, "\"text\" is not an object");
      } else {
        auto* text = node->AddComponent<UIText>();
        ReadJson(*it, "text", text->text);
        ReadJson(*it, "fontSize", text->fontSize);
        ReadJson(*it, "lineSpacing", text->lineSpacing);
        ReadColor(*it, text->color);
        if (auto a = it->find("alignment"); a != it->end()) {
          bool known = false;
          for (int k = 0; k < 9; ++k)
            if ((a->is_string() && a->get<std::string>() == kAlignments[k]) || (a->is_number_integer() && a->get<int>() == k)) {
              text->alignment = static_cast<TextAnchor>(k);
              known = true;
            }
          if (!known) Problem(where, "unknown text \"alignment\"");
        }
      }
    }
    if (auto it = j.find("button"); it != j.end()) {
      auto* button = node->AddComponent<UIButton>();
      button->size = rect->sizeDelta;
      if (it->is_object()) {
        ReadVec(*it, "offset", button->offset);
        ReadVec(*it, "size", button->size);
      }
    }
    if (auto cs = j.find("components"); cs != j.end()) {
      if (!cs->is_array()) Problem(where, "\"components\" is not a list");
      else
        for (const Json& c : *cs) {
          std::string type;
          if (!c.is_object() || !ReadJson(c, "type", type)) {
            Problem(where, "a component needs a \"type\"");
            continue;
          }
          const ComponentType* t = Registry::Get().Find(type);
          Component* added = t ? Registry::Get().Add(*node, type) : nullptr;
          if (!added) {
            Problem(where, "unknown component type \"" + type + "\"");
            continue;
          }
          if (auto f = c.find("fields"); f != c.end()) t->ReadFields(*added, *f, nullptr);
        }
    }
    if (auto ch = j.find("children"); ch != j.end()) {
      if (!ch->is_array()) Problem(where, "\"children\" is not a list");
      else
        for (const Json& c : *ch) Element(c, node, where);
    }
    if (!active) node->SetActive(false);
  }

 private:
  std::string source_;
  std::vector<std::string>* problems_;
};

}  // namespace

Node* BuildUILayout(std::string_view text, std::string_view source, Node* parent, std::vector<std::string>* problems) {
  Builder builder{std::string(source), problems};
  std::string error;
  auto doc = ParseJson(text, &error);
  if (!doc || !doc->is_object()) {
    builder.Problem("layout", doc ? "not a JSON object" : "malformed JSON: " + error);
    return nullptr;
  }
  std::string name = std::string(source);
  ReadJson(*doc, "name", name);
  Engine::CreationBatch batch(Engine::Current());
  Node* root = Node::Create(name, parent);
  auto* canvas = root->AddComponent<Canvas>();
  ReadJson(*doc, "referenceWidth", canvas->referenceWidth);
  ReadJson(*doc, "referenceHeight", canvas->referenceHeight);
  ReadJson(*doc, "matchWidthOrHeight", canvas->matchWidthOrHeight);
  ReadJson(*doc, "sortingOrder", canvas->sortingOrder);
  if (auto ch = doc->find("children"); ch != doc->end()) {
    if (!ch->is_array()) builder.Problem(name, "\"children\" is not a list");
    else
      for (const Json& c : *ch) builder.Element(c, root, "");
  }
  return root;
}

Node* LoadUILayout(std::string_view name, Node* parent) {
  const std::string key(name);
  if (!IsSafeAssetName(key)) {
    LogError("Bad UI layout name \"{}\"", key);
    return nullptr;
  }
  auto text = files::ReadText(files::DataDir() / "UI" / (key + ".json"));
  if (!text) {
    LogError("Missing UI layout \"{}\"", key);
    return nullptr;
  }
  return BuildUILayout(*text, "UI/" + key + ".json", parent);
}

}  // namespace apsis::engine
