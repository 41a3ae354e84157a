// Ray casts, point overlaps and contact lists of a physics world.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/internal/physics_world.hpp"

namespace apsis::engine::physics {
namespace {

// Longer rays are cut here: Box2D's tree needs a finite segment.
constexpr float kMaxRayLength = 1e7f;

// Every fixture carries its PhysicsShape in the user data, set when AddFixture creates it, so the
// pieces of one outline all lead back to the same shape.
PhysicsShape* ShapeOf(const b2Fixture* f) { return reinterpret_cast<PhysicsShape*>(const_cast<b2Fixture*>(f)->GetUserData().pointer); }

// Bit n of the mask stands for layer n: a shape on layer 3 passes mask 8, because 8 >> 3 is 1.
// SetLayer keeps layers within 0 to 31, so the shift stays inside the 32 bits.
bool InMask(const b2Fixture* f, uint32_t mask) { return (mask >> ShapeOf(f)->GetLayer()) & 1u; }

class PointQuery final : public b2QueryCallback {
 public:
  PointQuery(b2Vec2 point, uint32_t mask, std::vector<PhysicsShape*>* out, bool firstOnly)
      : point_(point), mask_(mask), out_(out), firstOnly_(firstOnly) {}
  bool ReportFixture(b2Fixture* fixture) override {
    // The tree matches enlarged bounding boxes, so TestPoint makes the exact decision. Returning
    // true moves the query on to the next candidate.
    if (!InMask(fixture, mask_) || !fixture->GetBody()->IsEnabled() || !fixture->TestPoint(point_)) return true;
    PhysicsShape* shape = ShapeOf(fixture);
    // Neighbouring pieces of one outline share edges, and a point on such an edge can lie in both.
    // The search keeps the shape from being listed twice.
    if (std::find(out_->begin(), out_->end(), shape) == out_->end()) out_->push_back(shape);
    return !firstOnly_;
  }

 private:
  b2Vec2 point_;
  uint32_t mask_;
  std::vector<PhysicsShape*>* out_;
  bool firstOnly_;
};

class RayQuery final : public b2RayCastCallback {
 public:
  RayQuery(float length, uint32_t mask, std::vector<RayHit>* out) : length_(length), mask_(mask), out_(out) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    // Box2D gives the hit as a fraction of the segment: 0.25 on a ray of length 8 becomes distance
    // 2.
    if (InMask(fixture, mask_)) out_->push_back({ShapeOf(fixture), {point.x, point.y}, {normal.x, normal.y}, fraction * length_});
    return 1.0f;  // keep the whole ray: every hit counts
  }

 private:
  float length_;
  uint32_t mask_;
  std::vector<RayHit>* out_;
};

}  // namespace

void PhysicsWorld::RayCastAll(Vec2 origin, Vec2 direction, float distance, uint32_t mask,
                              std::vector<RayHit>& hits) const {
  hits.clear();
  // Unusable input leaves the list empty. An infinite distance is accepted, since the next line
  // cuts it to kMaxRayLength.
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || std::isnan(distance) || distance < 0.0f) return;
  float length = std::min(distance, kMaxRayLength);
  float dirLength = direction.Length();
  // A zero direction leaves dir at zero, so only shapes under the origin are reported, with a zero
  // normal.
  Vec2 dir = dirLength > 0.0f && std::isfinite(dirLength) ? direction * (1.0f / dirLength) : Vec2{};

  // Box2D does not report a segment that starts inside a shape: those are hits at 0.
  std::vector<PhysicsShape*> inside;
  OverlapPointAll(origin, mask, inside);
  for (PhysicsShape* shape : inside) hits.push_back({shape, origin, -dir, 0.0f});

  if (length > 0.0f && dirLength > 0.0f) {
    b2Vec2 p1(origin.x, origin.y);
    b2Vec2 p2(origin.x + dir.x * length, origin.y + dir.y * length);
    RayQuery query(length, mask, &hits);
    world_->RayCast(&query, p1, p2);
  }
  // Nearest first; a shape made of several pieces counts once, at its nearest piece.
  std::stable_sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
  // Compacts the sorted list in place; kept never passes i, so no unread hit is overwritten.
  // Shapes A at 0, B at 2 and A at 3 end as A at 0 and B at 2.
  size_t kept = 0;
  for (size_t i = 0; i < hits.size(); ++i) {
    bool duplicate = false;
    for (size_t k = 0; k < kept && !duplicate; ++k) duplicate = hits[k].shape == hits[i].shape;
    if (!duplicate) hits[kept++] = hits[i];
  }
  hits.resize(kept);
}

std::optional<RayHit> PhysicsWorld::RayCast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) const {
  std::vector<RayHit> hits;
  // Box2D reports fixtures in no distance order, so the nearest hit is known only after the full
  // cast has been sorted.
  RayCastAll(origin, direction, distance, mask, hits);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

PhysicsShape* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t mask) const {
  std::vector<PhysicsShape*> found;
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
  // With firstOnly set the query ends at the first match. When shapes overlap, the tree's order
  // decides which one is returned.
  PointQuery query({point.x, point.y}, mask, &found, true);
  b2AABB box;
  box.lowerBound.Set(point.x, point.y);
  box.upperBound.Set(point.x, point.y);
  world_->QueryAABB(&query, box);
  return found.empty() ? nullptr : found.front();
}

void PhysicsWorld::OverlapPointAll(Vec2 point, uint32_t mask, std::vector<PhysicsShape*>& shapes) const {
  shapes.clear();
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
  PointQuery query({point.x, point.y}, mask, &shapes, false);
  b2AABB box;
  box.lowerBound.Set(point.x, point.y);
  box.upperBound.Set(point.x, point.y);
  world_->QueryAABB(&query, box);
}

// One entry is written per touching fixture pair, so two shapes made of several pieces can fill
// more than one entry. Once out is full, the remaining contacts are dropped.
int PhysicsWorld::GetContacts(const PhysicsBody* body, std::span<ContactInfo> out) const {
  if (!body) return 0;
  int count = 0;
  for (const b2ContactEdge* edge = body->body_->GetContactList(); edge && count < static_cast<int>(out.size());
       edge = edge->next) {
    const b2Contact* c = edge->contact;
    // Box2D keeps a contact as soon as two bounding boxes overlap, so being in the list does not
    // yet mean touching.
    if (!c->IsTouching() || !c->IsEnabled()) continue;
    const b2Fixture* fa = c->GetFixtureA();
    const b2Fixture* fb = c->GetFixtureB();
    if (fa->IsSensor() || fb->IsSensor()) continue;
    // The body can be on either side of a contact; this flag sorts out both the shape order and
    // the normal's sign.
    bool selfIsA = fa->GetBody() == body->body_;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    ContactInfo& info = out[count++];
    info.shape = ShapeOf(selfIsA ? fa : fb);
    info.other = ShapeOf(selfIsA ? fb : fa);
    // Only the first manifold point is passed on, even when an edge rests on two.
    info.point = {wm.points[0].x, wm.points[0].y};
    // Box2D's normal runs from A to B; ours from the other shape towards this body.
    info.normal = selfIsA ? Vec2{-wm.normal.x, -wm.normal.y} : Vec2{wm.normal.x, wm.normal.y};
  }
  return count;
}

}  // namespace apsis::engine::physics
