// A design's stages: where it parts at its separators, and what each stage's engines can do with
// the fuel their plumbing reaches.
#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <unordered_map>

#include "buildscene/part_grid.hpp"
#include "buildscene/part_neighbours.hpp"

namespace apsis {

namespace {
// One end of a touching pair. GetStages files each pair under both parts, so a walk over the
// contacts can go in either direction; `other` is an index into parts.
struct Contact {
  std::size_t other;
  bool flow;  // both surfaces let fuel through
};
}  // namespace

// Works on part indices in four passes: contacts, pieces, the order of the pieces, then the
// figures of each stage. Stage k is reckoned as if the pieces before it in the order had been
// dropped: its mass counts the pieces from k on, while its thrust and fuel come from piece k
// alone.
std::vector<PartGrid::StageStats> PartGrid::GetStages() const {
  const std::size_t n = parts.size();
  std::vector<std::optional<PartTemplateInfo>> info(n);
  std::unordered_map<const PlacedPart*, std::size_t> index;
  for (std::size_t i = 0; i < n; ++i) {
    // A part without partData keeps an empty info and gets no contacts, so it adds no mass, thrust
    // or fuel.
    if (parts[i]->partData) info[i] = DescribePartTemplate(parts[i]->partData->sceneTemplate);
    index[parts[i].get()] = i;
  }
  std::vector<std::vector<Contact>> contacts(n);
  const PartNeighbours neighbours(parts);
  for (std::size_t i = 0; i < n; ++i) {
    const PlacedPart& a = *parts[i];
    if (!a.partData) continue;
    for (const PlacedPart* b : neighbours.Near(a)) {
      const std::size_t j = index.at(b);
      // Each pair is tested once, from its lower index, and both directions are stored below.
      if (j <= i || !b->partData) continue;
      bool touch = false, flow = false;
      for (const auto& sa : a.partData->attachmentSurfaces)
        for (const auto& sb : b->partData->attachmentSurfaces)
          if (PlacedPart::SurfacesConnect(a, sa, *b, sb) > 0) {
            touch = true;
            // One joined pair of surfaces that both let fuel through is enough, so the loops go on
            // after the first touch instead of stopping there.
            flow = flow || (sa.fuelFlow && sb.fuelFlow);
          }
      if (!touch) continue;
      contacts[i].push_back({j, flow});
      contacts[j].push_back({i, flow});
    }
  }
  auto isSeparator = [&](std::size_t i) { return info[i] && info[i]->separator; };

  // Pieces: what hangs together without the separators; a separator goes with the piece below it.
  std::vector<int> piece(n, -1);
  int pieces = 0;
  for (std::size_t s = 0; s < n; ++s) {
    // Separators neither start a piece nor get pulled into one here, so the flood stops at them:
    // tank, separator, tank gives pieces 0 and 1.
    if (piece[s] >= 0 || isSeparator(s)) continue;
    std::deque<std::size_t> queue{s};
    piece[s] = pieces;
    while (!queue.empty()) {
      const std::size_t i = queue.front();
      queue.pop_front();
      for (const Contact& c : contacts[i])
        if (piece[c.other] < 0 && !isSeparator(c.other)) {
          piece[c.other] = pieces;
          queue.push_back(c.other);
        }
    }
    ++pieces;
  }
  for (std::size_t s = 0; s < n; ++s) {
    if (!isSeparator(s)) continue;
    // Starting from the separator's own height rules out neighbours above it. A separator at y 4
    // that touches parts at y 6 and y 2 joins the piece of the part at y 2 and is dropped with it.
    float lowest = parts[s]->position.y;
    for (const Contact& c : contacts[s])
      if (piece[c.other] >= 0 && parts[c.other]->position.y <= lowest) {
        lowest = parts[c.other]->position.y;
        piece[s] = piece[c.other];
      }
    if (piece[s] < 0) piece[s] = pieces++;  // a separator on its own
  }
  // Bottom first: pieces by their lowest part.
  std::vector<float> bottom(static_cast<std::size_t>(pieces), 1e30f);
  // By now every part has a piece number, so the index is not negative.
  for (std::size_t i = 0; i < n; ++i)
    bottom[static_cast<std::size_t>(piece[i])] = std::min(bottom[static_cast<std::size_t>(piece[i])], parts[i]->position.y);
  std::vector<int> order(static_cast<std::size_t>(pieces));
  for (int k = 0; k < pieces; ++k) order[static_cast<std::size_t>(k)] = k;
  // Pieces of equal height keep their numbering order, so the same part list gives the same
  // stages.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return bottom[static_cast<std::size_t>(a)] < bottom[static_cast<std::size_t>(b)];
  });

  std::vector<StageStats> stages;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int current = order[k];
    StageStats stage;
    double consumption = 0;
    std::vector<bool> reached(n, false);
    for (std::size_t i = 0; i < n; ++i) {
      // The range from k to the end of the order holds the pieces still attached when this stage
      // burns.
      const bool remaining = std::find(order.begin() + static_cast<long>(k), order.end(), piece[i]) != order.end();
      if (remaining && parts[i]->partData) stage.mass += parts[i]->partData->StoredMass();
      if (piece[i] != current || !info[i] || info[i]->engines.empty()) continue;
      bool onSeparator = false;
      for (const Contact& c : contacts[i]) onSeparator = onSeparator || isSeparator(c.other);
      bool burns = false;
      // A covered engine still counts in a later stage (k > 0) when it has an interstagePath and
      // its part touches a separator; the first stage makes no such exception.
      for (const auto& e : info[i]->engines)
        if (!EngineCovered(*parts[i], e.interstagePath) || (k > 0 && onSeparator && !e.interstagePath.empty())) {
          stage.thrust += e.thrust;
          consumption += e.consumption;
          burns = true;
        }
      if (!burns) continue;
      // The engine's own tank, and the tanks its plumbing reaches, one tank to the next.
      std::deque<std::size_t> queue{i};
      // The marks are shared by all engines of the stage, so a tank that feeds two of them is
      // counted once.
      reached[i] = true;
      while (!queue.empty()) {
        const std::size_t t = queue.front();
        queue.pop_front();
        for (const Contact& c : contacts[t])
          if (c.flow && !reached[c.other] && piece[c.other] == current && info[c.other] && info[c.other]->fuel > 0) {
            reached[c.other] = true;
            queue.push_back(c.other);
          }
      }
    }
    for (std::size_t i = 0; i < n; ++i)
      if (reached[i] && info[i]) stage.fuel += info[i]->fuel;
    // Thrust 196 and mass 10 give 196 / 9.8 / 10 = 2.
    stage.twr = stage.mass > 0 ? stage.thrust / 9.8 / stage.mass : 0;
    // The rocket equation, with thrust / consumption as exhaust speed. Fuel below mass keeps the
    // divisor positive. Thrust 200, consumption 1, mass 20 and fuel 10 give 200 * ln 2, about 139.
    if (consumption > 0 && stage.fuel > 0 && stage.fuel < stage.mass)
      stage.deltaV = stage.thrust / consumption * std::log(stage.mass / (stage.mass - stage.fuel));
    stages.push_back(stage);
  }
  return stages;
}

}  // namespace apsis
