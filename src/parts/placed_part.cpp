/*
 * Turns a part definition and a set of keys into the hitboxes and surfaces of one placed part, and
 * tests placed parts for overlap, touching surfaces and meeting switch points. An update has two
 * steps: UpdateInteractionKeysOf compares a part with the others and stores the resulting keys,
 * then UpdateData evaluates the definition's switch outputs with them and replaces appliedData.
 * The overlap and surface tests read appliedData and so see the last update, while switch points
 * come straight from the definition. Position and orientation are applied during each test, so
 * moving a part does not call for new meshes.
 */
#include "parts/placed_part.hpp"

#include <cmath>

#include "engine/log.hpp"
#include "parts/parser.hpp"

namespace apsis {

using Applied = PlacedPart::AppliedPartData;
using Output = PartData::Switch::Output;

namespace {
// Zero counts as positive, so the result is never 0.
float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }
}  // namespace

// Vertices and indices are worked out once from the strip given here; later edits to hitboxPoints
// would not reach them, which is why Update builds new meshes.
Applied::HitboxMesh::HitboxMesh(const PartData::Hitbox& h)
    : hitboxPoints(h.hitboxPoints),
      hitboxOnly(h.hitboxOnly),
      vertices(h.GetVertices()),
      indices(h.GetIndices()) {}

// Keeps the order and count of the strips, so an output's hitboxIndex also finds the matching mesh
// of the previous update.
std::vector<Applied::HitboxMesh> Applied::HitboxMesh::ToMesh(const std::vector<PartData::Hitbox>& strips) {
  std::vector<HitboxMesh> meshes;
  meshes.reserve(strips.size());
  for (const PartData::Hitbox& h : strips) meshes.emplace_back(h);
  return meshes;
}

Applied::AppliedPartData(const PartData* partData, const std::vector<std::string>& keys) {
  // Nothing was applied before, so there is no change to report and the flags are dropped.
  bool hitboxChange = false, surfaceChanged = false;
  Update(partData, keys, hitboxChange, surfaceChanged);
}

// Starts from the definition's values each time, not from the last result, so repeated calls with
// the same keys do not add up. The two flags are only ever set to true here; the caller must clear
// them first.
void Applied::Update(const PartData* partData, const std::vector<std::string>& keys, bool& hitboxChange,
                     bool& surfaceChanged) {
  if (!partData) {
    hitboxes.clear();
    surfaces.clear();
    return;
  }
  std::vector<PartData::Hitbox> strips = partData->hitbox;
  // Outputs edit this copy while surfaces still holds the previous result for comparison. The
  // switch name is left empty.
  std::vector<PartData::AttachmentSurface> working;
  working.reserve(partData->attachmentSurfaces.size());
  for (const PartData::AttachmentSurface& s : partData->attachmentSurfaces)
    working.push_back({std::string(), s.size, s.start, s.fuelFlow});

  Parser::VariableKeys variables = Parser::GetVariableKeys(*partData, keys);
  for (const Output& output : partData->switchData.outputs) {
    if (output.type != Output::Type::Surface && output.type != Output::Type::Hitbox) continue;
    // UVy must be dropped here, because the hitbox branch below treats whatever is neither Width
    // nor PosX as a y offset.
    if (output.setType == Output::MeshSetType::UVy) continue;
    // The value is an offset added to the definition's number, so several outputs aimed at the
    // same target add up in list order.
    float v = Parser::Process(output.code, keys, variables, partData->name);
    if (output.type == Output::Type::Surface) {
      if (output.index < 0 || output.index >= static_cast<int>(working.size())) continue;
      PartData::AttachmentSurface& s = working[output.index];
      const PartData::AttachmentSurface* old =
          output.index < static_cast<int>(surfaces.size()) ? &surfaces[output.index] : nullptr;
      switch (output.setType) {
        case Output::MeshSetType::Width:
          // A value of -100 or lower collapses the surface to zero size. Later Width outputs then
          // leave it alone, as both components are 0.
          if (v <= -100) {
            s.size = {0, 0};
          } else {
            // Grows the surface by v at both ends so that its middle stays put. With size 2, start
            // -1 and v 0.5, the size becomes 3 and the start -1.5, still centred on 0. Sign does
            // the same for a surface that runs backwards: size -2 from 1 becomes -3 from 1.5.
            if (s.size.x != 0) {
              s.size.x += 2 * v * Sign(s.size.x);
              s.start.x -= v * Sign(s.size.x);
            }
            if (s.size.y != 0) {
              s.size.y += 2 * v * Sign(s.size.y);
              s.start.y -= v * Sign(s.size.y);
            }
          }
          if (old && s.surfaceLenght() != old->surfaceLenght()) surfaceChanged = true;
          break;
        case Output::MeshSetType::PosX:
          s.start.x += v;
          if (old && s.start.x != old->start.x) surfaceChanged = true;
          break;
        case Output::MeshSetType::PosY:
          s.start.y += v;
          if (old && s.start.y != old->start.y) surfaceChanged = true;
          break;
        case Output::MeshSetType::UVy: break;
      }
    } else {
      if (output.hitboxIndex < 0 || output.hitboxIndex >= static_cast<int>(strips.size())) continue;
      std::vector<Vector3>& points = strips[output.hitboxIndex].hitboxPoints;
      if (output.index < 0 || output.index >= static_cast<int>(points.size())) continue;
      Vector3& p = points[output.index];
      // Stays null when the previous result has no such point, as on the first update; no change
      // is flagged then.
      const Vector3* old = nullptr;
      if (output.hitboxIndex < static_cast<int>(hitboxes.size()) &&
          output.index < static_cast<int>(hitboxes[output.hitboxIndex].hitboxPoints.size()))
        old = &hitboxes[output.hitboxIndex].hitboxPoints[output.index];
      // Picks the one component the output moves; z is the half width, so Width adds v on each
      // side of the centre line.
      float* value = output.setType == Output::MeshSetType::Width ? &p.z
                     : output.setType == Output::MeshSetType::PosX ? &p.x
                                                                    : &p.y;
      *value += v;
      if (old) {
        float before = output.setType == Output::MeshSetType::Width ? old->z
                       : output.setType == Output::MeshSetType::PosX ? old->x
                                                                      : old->y;
        if (*value != before) hitboxChange = true;
      }
    }
  }
  if (hitboxChange) engine::LogInfo("Hitbox Changed!");
  // The old results are replaced only after the loop, which compares against them. Meshes are
  // rebuilt even when no change was flagged.
  hitboxes = HitboxMesh::ToMesh(strips);
  surfaces = std::move(working);
}

// The definition is held by pointer, so it must outlive the placed part.
PlacedPart::PlacedPart(Vector2 position_, const Orientation& orientation_, int skinId_, const PartData* partData_,
                       const std::vector<std::string>& keys)
    : position(position_), orientation(orientation_), skinId(skinId_), partData(partData_), appliedData(partData_, keys) {}

// An undo copy skips the evaluation and leaves appliedData at its default. The interaction keys
// are not copied in either case, so they have to be worked out again before UpdateData is of use.
PlacedPart::PlacedPart(const PlacedPart& a, const std::vector<std::string>& keys, bool forUndo)
    : position(a.position), orientation(a.orientation.DeepCopy()), skinId(a.skinId), partData(a.partData) {
  if (!forUndo) appliedData = AppliedPartData(partData, keys);
}

// Turns the point about the part's own origin first, then shifts it.
Vector2 PlacedPart::GetWorldPosition(Vector2 pos) const { return position + pos * orientation; }

void PlacedPart::NextSkin() {
  if (!partData || partData->skins.skins.empty()) return;
  // Wraps round: with three skins, 2 goes back to 0.
  skinId = (skinId + 1) % static_cast<int>(partData->skins.skins.size());
}

namespace {

struct Triangle {
  Vector2 a, b, c;
};

// The triangles of the applied strips of part, placed at position.
std::vector<Triangle> Triangles(const PlacedPart& part, Vector2 position, bool includeHitboxOnly) {
  // The position is passed separately from the part so that a place can be tried without moving
  // it.
  std::vector<Triangle> out;
  for (const auto& mesh : part.appliedData.hitboxes) {
    if (mesh.hitboxOnly && !includeHitboxOnly) continue;
    const auto& v = mesh.vertices;
    const auto& idx = mesh.indices;
    // Steps through whole triples only; an incomplete one at the end is ignored, and one with an
    // index outside the vertices is skipped.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
      int i0 = idx[i], i1 = idx[i + 1], i2 = idx[i + 2];
      int n = static_cast<int>(v.size());
      if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
      out.push_back({position + v[i0] * part.orientation, position + v[i1] * part.orientation,
                     position + v[i2] * part.orientation});
    }
  }
  return out;
}

}  // namespace

// Counts hitboxOnly strips too, unlike the overlap test below, which leaves them out on both
// parts.
bool PlacedPart::IsInside(Vector2 a, const PlacedPart& b, float edge) {
  for (const Triangle& t : Triangles(b, b.position, true))
    if (Triangulator::InsideTriangle(a, t.a, t.b, t.c, edge)) return true;
  return false;
}

bool PlacedPart::IsOverplaing(const PlacedPart& a, const PlacedPart& b) { return IsOverplaing(a, a.position, b); }

// Tests a as if it stood at position, comparing each of its triangles with each of b's and
// stopping at the first hit. A part with no triangles overlaps nothing.
bool PlacedPart::IsOverplaing(const PlacedPart& a, Vector2 position, const PlacedPart& b) {
  std::vector<Triangle> ta = Triangles(a, position, false);
  if (ta.empty()) return false;
  std::vector<Triangle> tb = Triangles(b, b.position, false);
  for (const Triangle& x : ta)
    for (const Triangle& y : tb)
      if (Triangulator::Intersect(x.a, x.b, x.c, y.a, y.b, y.c)) return true;
  return false;
}

// Gives the length shared by two surfaces, or 0 when they run in different directions or lie more
// than 0.05 apart across their line. For example, a surface from x 0 to 2 at y 0 and one from 1 to
// 3 at y 0.03 go on to the overlap of their x ranges.
float PlacedPart::SurfacesConnect(const PlacedPart& partA, const PartData::AttachmentSurface& surfaceA,
                                  const PlacedPart& partB, const PartData::AttachmentSurface& surfaceB) {
  // Direction is judged after the orientation is applied, so an upright surface on a part turned
  // by a quarter counts as horizontal.
  bool ha = std::fabs((surfaceA.size * partA.orientation).x) > 0.05f;
  bool hb = std::fabs((surfaceB.size * partB.orientation).x) > 0.05f;
  if (ha != hb) return 0;
  Vector2 pA = partA.GetWorldPosition(surfaceA.start), pB = partB.GetWorldPosition(surfaceB.start);
  if (ha ? std::fabs(pA.y - pB.y) > 0.05f : std::fabs(pA.x - pB.x) > 0.05f) return 0;
  Vector2 qA = partA.GetWorldPosition(surfaceA.start + surfaceA.size);
  Vector2 qB = partB.GetWorldPosition(surfaceB.start + surfaceB.size);
  return ha ? Utility::Overlap(pA.x, qA.x, pB.x, qB.x) : Utility::Overlap(pA.y, qA.y, pB.y, qB.y);
}

bool PlacedPart::PointsConnect(const PlacedPart& partA, const PartData::SwitchPoint& switchPointA,
                               const PlacedPart& partB, const PartData::SwitchPoint& switchPointB) {
  // The test is one-sided: only B has to be a trigger, so swapping the arguments can change the
  // answer.
  if (!switchPointB.trigger) return false;
  Vector2 d = partA.GetWorldPosition(switchPointA.position) - partB.GetWorldPosition(switchPointB.position);
  // Compares squared lengths, so the limit is about 0.1: an offset of (0.08, 0.05) gives 0.0089
  // and connects, (0.1, 0.05) gives 0.0125 and does not.
  return d.SqrLength() < 0.010000001f && switchPointA.type == switchPointB.type;
}

// One flag per applied surface in the same order, so that a flag's index is the surface's index.
std::vector<bool> PlacedPart::GetConnectionSurfacesOf(const PartPointers& parts) const {
  std::vector<bool> result;
  result.reserve(appliedData.surfaces.size());
  for (const PartData::AttachmentSurface& s : appliedData.surfaces) result.push_back(SurfaceConnectsOf(s, parts));
  return result;
}

bool PlacedPart::SurfaceConnectsOf(const PartData::AttachmentSurface& surfaceA, const PartPointers& parts) const {
  for (const PlacedPart* b : parts) {
    // The list may hold this part itself, which is recognised by address and skipped.
    if (!b || b == this) continue;
    for (const PartData::AttachmentSurface& s : b->appliedData.surfaces)
      if (SurfacesConnect(*this, surfaceA, *b, s) > 0.01f) return true;
  }
  return false;
}

std::vector<bool> PlacedPart::GetSwitchPointsOf(const PartPointers& parts) const {
  std::vector<bool> result;
  if (!partData) return result;
  for (const PartData::SwitchPoint& point : partData->switchPoints) {
    bool on = false;
    for (const PlacedPart* b : parts) {
      if (!b || b == this || !b->partData) continue;
      for (const PartData::SwitchPoint& other : b->partData->switchPoints)
        if (PointsConnect(*this, point, *b, other)) {
          on = true;
          break;
        }
      // The break above leaves only the inner loop; this one ends the search through the parts
      // once the point is matched.
      if (on) break;
    }
    result.push_back(on);
  }
  return result;
}

// Only stores the keys; UpdateData must follow for them to show in appliedData. Surfaces of this
// part and the others are read as last applied, so they should be up to date first.
void PlacedPart::UpdateInteractionKeysOf(const PartPointers& parts, Utility::Location location) {
  if (!partData) return;
  interactionKeys = Utility::GetKeys(*partData, location, orientation, GetConnectionSurfacesOf(parts),
                                     GetSwitchPointsOf(parts));
}

void PlacedPart::UpdateData() {
  bool hitboxChanged = false, surfaceChanged = false;
  UpdateData(hitboxChanged, surfaceChanged);
}

// Passes the caller's flags straight on to Update, which sets but does not clear them, so one pair
// can gather the changes of several parts.
void PlacedPart::UpdateData(bool& hitboxChanged, bool& surfaceChanged) {
  appliedData.Update(partData, interactionKeys, hitboxChanged, surfaceChanged);
}

}  // namespace apsis
