/*
 * Takes vessels apart and checks what each piece ends up with: its share of the push, its mass,
 * its visible half and its joints. The push and fairing tests place parts, join them, form the
 * vessel, trigger the split and let frames run before they read the new vessels. Vessel pointers
 * are fetched from the parts after the split, because a part may belong to a different vessel by
 * then. The joint transfer test runs without the fixture and makes its own engine.
 */
#include <cmath>
#include <deque>
#include <set>

#include "engine/physics/collider.hpp"
#include "flight/modules/separator_module.hpp"
#include "flight/modules/split_module.hpp"
#include "parts/part_appearance.hpp"
#include "staging_fixture.hpp"

namespace apsis::test {
namespace {

class Separation : public StagingTest {
 protected:
  // An 8 wide separator at (0, 2) with a tank on top; below it tanks of the given widths side by side
  // from its left end, joined to its bottom surface.
  struct Rocket {
    SeparatorModule* separator = nullptr;
    // Ordered left to right, so index i matches the i-th width given to Build and the i-th
    // expected share.
    std::vector<Part*> below;
    Part* above = nullptr;
  };
  // With form false the parts are placed and joined but not yet made into a vessel, so the caller
  // can join more parts first and then call Form.
  Rocket Build(const std::vector<float>& widthsBelow, bool form = true) {
    Rocket r;
    Part* sep = Box(separator_, {0, 2}, 1);
    r.separator = AddModule<SeparatorModule>(sep);
    r.separator->separationForce = {0, -kForce};
    // This separator is built in code and has no template to wire its event, so using the part
    // would push nothing without this call. Surface 0 is the bottom one.
    r.separator->onSeparate.calls = {{engine::Handle<engine::Node>(sep->node()), "SeparatorModule", "SeparateSurface",
                                      engine::OpArg::Int(0)}};
    r.above = Box(top_, {0, 2.5f}, 2);
    Part::Joint::Create({0, 0.5f}, sep, r.above, 1, 0, true);
    // The left edge of the 8 wide separator. Widths {2, 6} give centres at -4 + 1 = -3 and -2 + 3
    // = 1, and the edge ends at 4.
    float left = -4;
    for (float w : widthsBelow) {
      below_.push_back(BoxPart("Below", w, 2));
      Part* p = Box(below_.back(), {left + w / 2, 0}, 1);
      // The anchor is the separator's position minus the part's: for a part centred at -3 it is
      // (3, 2). It joins the part's top, surface 1, to the separator's bottom, surface 0.
      Part::Joint::Create({-(left + w / 2), 2}, p, sep, 1, 0, true);
      r.below.push_back(p);
      left += w;
    }
    if (form) Form(sep);
    return r;
  }

  static constexpr float kForce = 600;
  const PartData separator_ = BoxPart("Separator", 8, 0.5f);
  const PartData top_ = BoxPart("Top", 8, 2);
  // A deque keeps references to its elements valid when more are pushed at the end, so parts made
  // from earlier entries can go on using their data. A vector could move them.
  std::deque<PartData> below_;
};

TEST_F(Separation, PushesAreSharedByCoveredLengthAndTheSeparatorTakesTheWholeOpposite) {
  struct Case {
    const char* name;
    std::vector<float> widths;
    std::vector<float> shares;  // of the push, per part below
    bool zeroCover;             // the joints' covered lengths are 0
  };
  // Shares follow covered length over the total: 2 / 8 = 0.25 and 6 / 8 = 0.75. With a total of 0
  // that division would be 0 / 0, hence the case with equal shares.
  const Case cases[] = {
      {"no joint on the surface: no push", {}, {}, false},
      {"one joint", {8}, {1}, false},
      {"covered 2 and 6", {2, 6}, {0.25f, 0.75f}, false},
      {"covered 0 in total: equal shares, never NaN", {2, 6}, {0.5f, 0.5f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rocket r = Build(c.widths);
    // Set after Build, so it replaces the covered lengths that the joints received. The front
    // joint is the part's only one, the one to the separator.
    if (c.zeroCover)
      for (Part* p : r.below) p->joints.front()->coveredAmount = 0;
    r.separator->part->UsePart();
    EXPECT_TRUE(r.separator->separated.boolValue);
    Frames(3);
    Vessel* upper = r.separator->part->vessel.get();
    ASSERT_NE(upper, nullptr);
    const float h = Step();
    // Momentum is compared rather than speed, so the pieces' different masses drop out: it is
    // force times one step. At 0.02 s that is 600 * 0.02 = 12, split 3 and 9 for widths 2 and 6.
    // The fixture turns gravity and drag off, so the further frames do not change it.
    const Vector2 own = Momentum(upper);
    EXPECT_TRUE(std::isfinite(own.x) && std::isfinite(own.y));
    EXPECT_NEAR(own.y, c.widths.empty() ? 0 : kForce * h, 1e-3);
    for (size_t i = 0; i < r.below.size(); ++i) {
      Vessel* v = r.below[i]->vessel.get();
      ASSERT_NE(v, nullptr);
      EXPECT_NE(v, upper);
      EXPECT_NEAR(Momentum(v).y, -kForce * h * c.shares[i], 1e-3) << i;
    }
    // Using it again does nothing.
    const Vector2 before = Body(upper).GetVelocity();
    r.separator->part->UsePart();
    Frames(2);
    EXPECT_NEAR(Body(upper).GetVelocity().y, before.y, 1e-6);
  }
}

TEST_F(Separation, ATurnedSeparatorPushesAlongItsOwnAxis) {
  // Stage and separator turned a quarter: the separator's "down" is +x in the vessel, and the whole
  // vessel is turned by the body, so the push must follow the part, not twice its turn.
  Orientation quarter;
  quarter.Rotate90();  // -90
  Part* sep = Box(separator_, {0, 0}, 1, quarter);
  auto* module = AddModule<SeparatorModule>(sep);
  module->separationForce = {0, -kForce};
  // The tank's top (surface 1) lies on the separator's bottom: in the vessel both run vertically at x = 0.
  Part* below = Box(top_, {-2, 0}, 1, quarter);
  for (Part* p : {sep, below}) Utility::ApplyOrientation(p->node(), quarter);
  Part::Joint::Create({2, 0}, below, sep, 1, 0, true);
  Vessel* v = Form(sep);
  // Checks the setup: a length of 0 would mean that the turned surfaces do not lie on each other.
  ASSERT_GT(below->joints.front()->coveredAmount, 0);
  // Called directly, as no onSeparate call was wired to this module.
  module->SeparateSurface(0);
  Frames(3);
  // -90 turns the part's down (0, -1) into (-1, 0): the tank (at x < 0) is pushed away to -x.
  EXPECT_LT(Momentum(below->vessel.get()).x, -kForce * Step() * 0.99f);
  // One percent of slack: at a step of 0.02 s the push is 12 and must come out above 11.88.
  EXPECT_GT(Momentum(v).x, kForce * Step() * 0.99f);
}

TEST_F(Separation, DuringTimeWarpTheSeparatorAndTheFairingRefuseAndStayWhole) {
  Rocket r = Build({8}, false);
  Part* wall = Shipped("Fairing Wall", {0, 4.5f});
  Part::Joint::Create({0, 2}, r.above, wall, 1, 0, false);
  Form(r.separator->part);
  Ref::timeWarping = true;
  for (Part* p : {r.separator->part, wall}) {
    // Cleared for each part, so that the first part's message cannot satisfy the check for the
    // second.
    ClearMessage();
    p->UsePart();
    EXPECT_EQ(Message(), "时间扭曲时无法使用部件") << p->partData->name;
  }
  Ref::timeWarping = false;
  EXPECT_FALSE(r.separator->separated.boolValue);
  EXPECT_FALSE(wall->destroyed());
  // An index of -1 marks a whole wall; 0 is the left half and 1 the right.
  EXPECT_EQ(wall->GetModule<SplitModule>()->pieceIndex.floatValue(), -1);
  EXPECT_EQ(r.below[0]->vessel.get(), r.separator->part->vessel.get());
}

TEST_F(Separation, ConnectedFairingHalvesSplitTogetherIntoFreePiecesWithTheirOwnHalf) {
  Part* base = Box(tank, {0, 0}, 1);
  Part* lower = Shipped("Fairing Wall", {0, 2});
  Part* upper = Shipped("Fairing Wall", {0, 6});
  Part::Joint::Create({0, 2}, base, lower, 1, 0, false);
  Part::Joint::Create({0, 4}, lower, upper, 1, 0, false);
  Vessel* rocket = Form(base);
  const float wallMass = lower->mass;
  const float before = Body(rocket).GetMass();
  // The halves are freed at the end of the frame: only handles may look at them afterwards.
  const engine::Handle<Part> lowerLeft(lower), upperLeft(upper);
  // Only the lower wall is used; the upper one must split with it through their joint.
  lower->UsePart();
  Frames(1);
  EXPECT_EQ(lowerLeft.get(), nullptr);
  EXPECT_EQ(upperLeft.get(), nullptr);
  ASSERT_EQ(base->joints.size(), 0u);

  std::vector<SplitModule*> pieces;
  for (Vessel* v : controller->vessels)
    for (Part* p : v->partsManager->parts)
      if (auto* s = p->GetModule<SplitModule>()) pieces.push_back(s);
  // Two walls with two halves each.
  ASSERT_EQ(pieces.size(), 4u);
  std::set<Vessel*> vessels;
  float massOfPieces = 0;
  for (SplitModule* s : pieces) {
    Part* p = s->part;
    vessels.insert(p->vessel.get());
    EXPECT_NE(p->vessel.get(), base->vessel.get());
    EXPECT_EQ(p->vessel->partsManager->parts.size(), 1u) << "a free piece is its own vessel";
    massOfPieces += p->mass;
    EXPECT_FLOAT_EQ(p->mass, wallMass / 2);
    const bool left = s->pieceIndex.floatValue() == 0;
    engine::Node* root = p->node();
    for (const char* side : {"Left", "Right"}) {
      // True for the side this piece keeps. Both its picture and its collider must be active, and
      // those of the other side inactive.
      const bool mine = (std::string(side) == "Left") == left;
      EXPECT_EQ(root->Find(std::string("Width 2/") + side)->activeSelf(), mine) << side;
      EXPECT_EQ(root->Find(std::string("Collider ") + side)->activeSelf(), mine) << side;
    }
    int activeColliders = 0;
    for (engine::Collider* c : root->GetComponentsInChildren<engine::Collider>(false))
      activeColliders += c->node()->activeInHierarchy() ? 1 : 0;
    EXPECT_EQ(activeColliders, 1);
  }
  EXPECT_EQ(vessels.size(), 4u);
  // Four pieces of half a wall each make two walls. Together with the base they must equal the
  // mass before the split, so none is lost or counted twice.
  EXPECT_FLOAT_EQ(massOfPieces, 2 * wallMass);
  EXPECT_FLOAT_EQ(Body(base->vessel.get()).GetMass() + massOfPieces, before);

  // Each half is pushed to its own side; a used piece does not split again.
  Frames(10);
  for (SplitModule* s : pieces) {
    const float vx = Body(s->part->vessel.get()).GetVelocity().x;
    if (s->pieceIndex.floatValue() == 0) EXPECT_LT(vx, 0); else EXPECT_GT(vx, 0);
    s->part->UsePart();
    EXPECT_FALSE(s->part->destroyed());
  }
}

TEST_F(Separation, ARestoredPieceHidesTheOtherHalfAgain) {
  Part* piece = Shipped("Fairing Wall", {0, 0});
  auto* split = piece->GetModule<SplitModule>();
  // SaveVariables supplies the variable names and only the value is replaced, so the record keeps
  // the module's own format. The value 1.0 stands for the right half.
  Module::Save save("SplitModule", split->SaveVariables());
  save.valuesList = {"1.0"};
  split->Load(save);
  split->OnPartLoaded();
  EXPECT_FALSE(piece->node()->Find("Width 4/Left")->activeSelf());
  EXPECT_TRUE(piece->node()->Find("Width 4/Right")->activeSelf());
  EXPECT_FALSE(piece->node()->Find("Collider Left")->activeSelf());
}

TEST(TransferJoints, RewiresOneSurfaceKeepingAnchorCoverAndFlow) {
  app::RegisterComponentTypes();
  engine::Engine engine;
  const PartData box = BoxPart("Box", 2, 2);
  auto make = [&](Vector2 at) {
    engine::Node* n = engine::Node::Create("Box");
    n->SetLocalPosition({at.x, at.y, 0});
    Part* p = n->AddComponent<Part>();
    p->partData = &box;
    return p;
  };
  // Both parts stand at the same place, so the anchor stays correct when the joint changes owner.
  Part* from = make({0, 0});
  Part* to = make({0, 0});
  Part* below = make({0, -2});
  Part* above = make({0, 2});
  auto down = Part::Joint::Create({0, 2}, below, from, 1, 0, true);
  auto up = Part::Joint::Create({0, 2}, from, above, 1, 0, false);
  // Moves what hangs on surface 1 of the first part to surface 0 of the second. The joint below is
  // on surface 0 of the first part and must stay there.
  SeparatorModule::TransferJoints(from, 1, to, 0);
  ASSERT_EQ(from->joints.size(), 1u);
  EXPECT_EQ(from->joints[0], down);
  ASSERT_EQ(to->joints.size(), 1u);
  // The same joint object is rewired, not replaced by a new one, so the part at its other end
  // still holds a valid joint.
  EXPECT_EQ(to->joints[0], up);
  EXPECT_EQ(up->fromPart, to);
  EXPECT_EQ(up->fromSurfaceIndex, 0);
  EXPECT_EQ(up->toPart, above);
  EXPECT_EQ(up->toSurfaceIndex, 0);
  EXPECT_FALSE(up->resourceFlow);
  EXPECT_FLOAT_EQ(up->coveredAmount, 2);
  EXPECT_EQ(up->anchor, (Vector2{0, 2}));
}

}  // namespace
}  // namespace apsis::test
