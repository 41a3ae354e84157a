/*
 * Turns a stored design into joined runtime parts. CreateBuildParts loads the placed parts, drops
 * those without a template, settles their keys and surfaces, instantiates each through CreatePart
 * and then joins the pairs that FindContacts reports. The placed parts, their templates and the
 * runtime parts share one index until the joints exist; only then are nulls removed and the list
 * sorted.
 */
#include "flight/create_rocket.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/templates.hpp"
#include "flight/modules/link_module.hpp"
#include "flight/part.hpp"
#include "parts/part_appearance.hpp"

namespace apsis {

namespace {
// Two surfaces touch when their lines lie within 0.05 of each other; buckets 0.1 wide hold every
// candidate in a surface's own bucket or a neighbouring one.
constexpr float kBucket = 0.1f;

// Key of the contact map. Direction is part of it, so a horizontal surface is not compared with a
// vertical one on the same bucket number.
struct Line {
  bool horizontal;
  long bucket;
  bool operator<(const Line& o) const { return std::tie(horizontal, bucket) < std::tie(o.horizontal, o.bucket); }
};

Line LineOf(const PlacedPart& part, const PartData::AttachmentSurface& surface) {
  const bool horizontal = std::fabs((surface.size * part.orientation).x) > 0.05f;
  const Vector2 start = part.GetWorldPosition(surface.start);
  // floor keeps the buckets equally wide across zero: 0.27 falls in bucket 2 and -0.03 in bucket
  // -1, where truncation would put -0.03 in bucket 0 beside 0.03.
  return {horizontal, std::lround(std::floor((horizontal ? start.y : start.x) / kBucket))};
}
}  // namespace

// Two control parts, or two parts without control, compare as equal, which the stable sort needs
// to keep their order.
bool CreateRocket::SortByControl(const Part* a, const Part* b) {
  return a->GetModule<ControlModule>() != nullptr && b->GetModule<ControlModule>() == nullptr;
}

std::vector<CreateRocket::Contact> CreateRocket::FindContacts(const std::vector<PlacedPart>& placed) {
  std::map<Line, std::vector<std::pair<int, int>>> lines;
  for (int i = 0; i < static_cast<int>(placed.size()); ++i) {
    const auto& surfaces = placed[static_cast<size_t>(i)].appliedData.surfaces;
    for (int s = 0; s < static_cast<int>(surfaces.size()); ++s)
      lines[LineOf(placed[static_cast<size_t>(i)], surfaces[static_cast<size_t>(s)])].emplace_back(i, s);
  }
  std::vector<Contact> contacts;
  for (int i = 0; i < static_cast<int>(placed.size()); ++i) {
    const PlacedPart& a = placed[static_cast<size_t>(i)];
    for (int fs = 0; fs < static_cast<int>(a.appliedData.surfaces.size()); ++fs) {
      const auto& sa = a.appliedData.surfaces[static_cast<size_t>(fs)];
      const Line line = LineOf(a, sa);
      // Surfaces at 0.29 and 0.31 touch but lie in buckets 2 and 3, so both neighbours are
      // searched as well.
      for (long d = -1; d <= 1; ++d) {
        auto it = lines.find({line.horizontal, line.bucket + d});
        if (it == lines.end()) continue;
        for (const auto& [j, ts] : it->second) {
          // Takes each pair once, from its lower index, and keeps a part from connecting to
          // itself.
          if (j <= i) continue;
          const PlacedPart& b = placed[static_cast<size_t>(j)];
          const auto& sb = b.appliedData.surfaces[static_cast<size_t>(ts)];
          if (PlacedPart::SurfacesConnect(a, sa, b, sb) > 0) contacts.push_back({i, fs, j, ts, sa.fuelFlow && sb.fuelFlow});
        }
      }
    }
  }
  // The order of a search over every pair: by part, its surface, the other part, its surface.
  std::sort(contacts.begin(), contacts.end(), [](const Contact& x, const Contact& y) {
    // Each surface sits in one bucket, so no two contacts share all four keys and the unstable
    // sort still gives one fixed order.
    return std::tie(x.from, x.fromSurface, x.to, x.toSurface) < std::tie(y.from, y.fromSurface, y.to, y.toSurface);
  });
  return contacts;
}

Part* CreateRocket::CreatePart(const engine::Template& sceneTemplate, const PartData& partData,
                               const Orientation& orientation, engine::Node* parent, Vector3 localPosition, int skinId,
                               std::vector<std::string> interactionKeys) {
  engine::Node* node = sceneTemplate.Instantiate(parent);
  Part* part = node ? node->GetComponent<Part>() : nullptr;
  if (!part) {
    engine::LogError("The scene template {} has no Part: {} is left out", sceneTemplate.name(), partData.name);
    // The instance already exists in the scene, so it is removed before the failure is returned.
    if (node) node->engine().DestroyImmediate(node);
    return nullptr;
  }
  node->SetLocalPosition(localPosition);
  // Only the address is stored, so the definition must outlive the part.
  part->partData = &partData;
  part->orientation = orientation.DeepCopy();
  Utility::ApplyOrientation(node, part->orientation);
  part->skinId = skinId;
  Utility::ApplySkin(node, partData, skinId, part->orientation);
  part->interactionKeys = std::move(interactionKeys);
  return part;
}

std::vector<Part*> CreateRocket::CreateBuildParts(Vector3 createPos, const Blueprint& toLaunch, const PartLookup& lookup) {
  std::vector<PlacedPart> placed = PlacedPartSave::FromSave(toLaunch.parts, lookup);
  std::vector<const engine::Template*> templates;
  {
    // kept and templates grow together, so templates[k] still belongs to placed[k] after the swap.
    std::vector<PlacedPart> kept;
    for (PlacedPart& p : placed) {
      const engine::Template* t = p.partData->sceneTemplate.empty() ? nullptr : engine::Template::Load(p.partData->sceneTemplate);
      if (!t) {
        engine::LogError("No scene template for part {}: it is left out", p.partData->name);
        continue;
      }
      kept.push_back(std::move(p));
      templates.push_back(t);
    }
    placed.swap(kept);
  }
  // Connections use the switch-adjusted surfaces.
  for (PlacedPart& p : placed) {
    // Runs after the filtering, so dropped parts have no say in the keys. UpdateData comes before
    // FindContacts, which reads appliedData.
    p.UpdateInteractionKeys(placed, Utility::Location::game);
    p.UpdateData();
  }
  std::vector<Part*> parts(placed.size(), nullptr);
  for (size_t k = 0; k < placed.size(); ++k) {
    const PlacedPart& p = placed[k];
    parts[k] = CreatePart(*templates[k], *p.partData, p.orientation, nullptr,
                          createPos + Vector3{p.position.x, p.position.y, 0}, p.skinId, {});
  }
  for (const Contact& c : FindContacts(placed)) {
    Part* from = parts[static_cast<size_t>(c.from)];
    Part* to = parts[static_cast<size_t>(c.to)];
    if (!from || !to) continue;
    // The joint gets the offset from the first part to the second in design coordinates: parts at
    // (0, 0) and (0, 2) give (0, 2).
    Part::Joint::Create(placed[static_cast<size_t>(c.to)].position - placed[static_cast<size_t>(c.from)].position, from, to,
                        c.fromSurface, c.toSurface, c.resourceFlow);
  }
  // Contacts index into parts, so nulls stay in place until the last joint is made.
  std::erase(parts, nullptr);
  std::stable_sort(parts.begin(), parts.end(), SortByControl);
  return parts;
}

}  // namespace apsis
