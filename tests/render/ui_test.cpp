// Screen-space UI from a layout: anchors keep elements at their edges on any aspect; buttons hit
// where they are drawn.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/render/render_types.hpp"
#include "engine/templates.hpp"
#include "engine/render/render_system.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "render_fixture.hpp"

namespace apsis::engine::testing {
namespace {

// Rectangle components: anchors (min = max), pivot, anchored position, size.
#define RECT(ax, ay, px, py, x, y, w, h)                                                              \
  R"({"type": "UIRect", "fields": {"anchorMin": {"x": )" #ax R"(, "y": )" #ay R"(}, "anchorMax": {"x": )" #ax \
  R"(, "y": )" #ay R"(}, "pivot": {"x": )" #px R"(, "y": )" #py R"(}, "anchoredPosition": {"x": )" #x     \
  R"(, "y": )" #y R"(}, "sizeDelta": {"x": )" #w R"(, "y": )" #h R"(}}})"
// Anchors at opposite corners with a zero size difference make the element exactly as large as its
// parent, whatever the screen size.
constexpr const char* kStretch =
    R"({"type": "UIRect", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}, "sizeDelta": {"x": 0, "y": 0}}})";

const std::string kLayout = std::string(R"({
  "name": "Menu", "components": [{"type": "Canvas", "fields": {"referenceWidth": 750}}],
  "children": [
    {"name": "Backdrop", "components": [)") + kStretch + R"(,
      {"type": "UIImage", "fields": {"color": {"r": 0, "g": 0, "b": 0.5, "a": 1}}}]},
    {"name": "Badge", "components": [)" + RECT(0, 1, 0, 1, 20, -20, 200, 100) + R"(,
      {"type": "UIImage", "fields": {"color": {"r": 1, "g": 0, "b": 0, "a": 1}}}]},
    {"name": "Start", "components": [)" + RECT(0.5, 0, 0.5, 0, 0, 40, 300, 120) + R"(,
      {"type": "UIImage", "fields": {"color": {"r": 0, "g": 0.6, "b": 0, "a": 1}}},
      {"type": "UIButton", "fields": {"size": {"x": 300, "y": 120}}}],
     "children": [
       {"name": "Label", "components": [)" + kStretch + R"(,
         {"type": "UIText", "fields": {"text": "\u5f00\u59cb \u25ba", "fontSize": 60, "alignment": 4}}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "UIRect"}, {"type": "UIImage"}, {"type": "UIButton"}]},
    {"name": "Broken", "components": [{"type": "NoSuchThing"}]}
  ]})";
#undef RECT

// Adds an engine with a render system to the render fixture, so a test can instantiate a layout,
// run a frame and capture it at any window size.
class UITest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop by itself.
    if (IsSkipped()) return;
    system = &engine.AddSystem<RenderSystem>(nullptr);
    // The types enter the registry before a test body parses a layout that names components.
    RegisterRenderTypes(Registry::Get());
  }
  Engine engine;
  RenderSystem* system = nullptr;
};

TEST_F(UITest, LayoutFitsPortraitAndLandscapeAndButtonsHitWhereDrawn) {
  std::vector<std::string> problems;
  auto layout = Template::Parse(kLayout, "test layout", &problems);
  ASSERT_NE(layout, nullptr);
  // An unknown component costs one entry in the problem list, not the whole template.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("NoSuchThing"), std::string::npos);
  Node* root = layout->Instantiate();
  engine.Frame(1.0 / 60);

  // Portrait 375x667: half a reference unit per pixel.
  Image portrait = system->Capture(engine, 375, 667);
  Save(portrait, "ui_portrait");
  ExpectPixel(portrait, 60, 667 - 35, 255, 0, 0);  // badge: 10..110 x, 10..60 from the top
  ExpectPixel(portrait, 5, 667 - 5, 0, 0, 128);    // backdrop in the corner
  ExpectPixel(portrait, 187, 5, 0, 0, 128);        // below the button
  ExpectPixel(portrait, 120, 40, 0, 153, 0);       // button body beside its label

  auto* start = root->Find("Start")->GetComponent<UIButton>();
  ASSERT_NE(start, nullptr);
  // In portrait the button is 150 by 60 pixels, x from 112.5 to 262.5 and y from 20 to 80, counted
  // from the bottom. The three points are its centre, its lower left corner and a spot 10 pixels
  // above it.
  EXPECT_TRUE(start->Contains({187.5f, 50}));
  EXPECT_TRUE(start->Contains({187.5f - 75, 20}));  // edges count
  EXPECT_FALSE(start->Contains({187.5f, 90}));
  // Find still reaches an inactive node, but its button takes no hits.
  EXPECT_FALSE(root->Find("Hidden")->GetComponent<UIButton>()->Contains({187.5f, 333}));

  // Landscape 800x450: the badge stays at the top-left corner, the button at the bottom centre.
  Image landscape = system->Capture(engine, 800, 450);
  Save(landscape, "ui_landscape");
  // The width alone sets the scale: 800 / 750 is about 1.067, though this screen is lower than the
  // portrait one.
  const float s = 800.0f / 750.0f;
  ExpectPixel(landscape, static_cast<int>(30 * s), static_cast<int>(450 - 40 * s), 255, 0, 0);
  ExpectPixel(landscape, 400 - static_cast<int>(140 * s), static_cast<int>(60 * s), 0, 153, 0);
  EXPECT_NEAR(root->GetComponent<Canvas>()->scaleFactor(), s, 1e-5f);
  // The button's centre lies 40 + 120 / 2 = 100 units above the bottom. The same component answers
  // for the new size after the second capture.
  EXPECT_TRUE(start->Contains({400, 100 * s}));
  const Rect r = root->Find("Badge")->GetComponent<UIRect>()->PixelRect();
  EXPECT_NEAR(r.x, 20 * s, 1e-3f);
  // PixelRect counts y from the bottom, so y + h is the top edge, 20 units below the top of the
  // screen.
  EXPECT_NEAR(r.y + r.h, 450 - 20 * s, 1e-3f);

  // Text is lit inside the button and its label measures inside the button's width.
  int lit = 0;
  // The button body has no red or blue and the backdrop no red, so a pixel strong in both can only
  // belong to the label.
  for (int y = static_cast<int>(50 * s); y < static_cast<int>(150 * s); ++y)
    for (int x = 400 - 100; x < 400 + 100; ++x) lit += landscape.At(x, y)[0] > 200 && landscape.At(x, y)[2] > 200;
  EXPECT_GT(lit, 100);
  // PreferredSize is in reference units, so it is compared with the 300 of the layout and not with
  // a scaled width.
  EXPECT_LT(root->Find("Start/Label")->GetComponent<UIText>()->PreferredSize().x, 300);
}

// Failure shows as a null result, not an exception. Parse also adds one problem that carries the
// name given for the source, so a caller can tell which layout was bad.
TEST_F(UITest, MissingAndMalformedLayoutsGiveNullAndALine) {
  std::vector<std::string> problems;
  EXPECT_EQ(Template::Parse("{ nope", "broken", &problems), nullptr);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("broken"), std::string::npos);
  EXPECT_EQ(InstantiateUILayout("No Such Layout"), nullptr);
  EXPECT_EQ(InstantiateUILayout("../escape"), nullptr);
}

}  // namespace
}  // namespace apsis::engine::testing
