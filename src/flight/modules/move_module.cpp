/*
 * Drives a part's animation from two saved floats, time and targetTime. The setters refuse values
 * that are not finite, store the others and set running_; Update then calls Step once per frame
 * until Step reports arrival. Step moves time and calls UpdateAnimation, which works out the look
 * from time and the elements alone, with no memory of earlier frames, so a restored part needs
 * just one call from Start to look right.
 */
#include "flight/modules/move_module.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/json.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/registry.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_image.hpp"

namespace apsis {

namespace {
std::string NameOf(const engine::Component& c) { return c.node() ? c.node()->name() : std::string("?"); }
}  // namespace

bool MoveModule::MoveData::ReadField(const engine::Json& j, MoveData& out, const engine::RefResolver* refs) {
  if (!j.is_object()) return false;
  int type = 0;
  if (engine::ReadJson(j, "type", type)) {
    // The range check comes before the cast, so a number outside 0..9 never becomes a Type that
    // the switches do not know.
    if (type >= 0 && type < kTypeCount) {
      out.type = static_cast<Type>(type);
    } else {
      engine::LogInfo("Animation element type {} is unknown; the element does nothing", type);
      out.type = Type::CenterOfMass;  // a type without effect
    }
  }
  engine::ReadJson(j, "offset", out.offset);
  // A key that is absent leaves the default of its field in place.
  auto field = [&](const char* key, auto& target) {
    if (auto it = j.find(key); it != j.end()) engine::ReadFieldValue(*it, target, refs);
  };
  field("transform", out.transform);
  field("spriteRenderer", out.spriteRenderer);
  field("image", out.image);
  field("X", out.X);
  field("Y", out.Y);
  field("gradient", out.gradient);
  field("audioSource", out.audioSource);
  return true;
}

bool MoveModule::MoveData::HasTarget() const {
  switch (type) {
    case Type::SpriteColor: return bool(spriteRenderer);
    case Type::ImageColor: return bool(image);
    case Type::SoundVolume: return bool(audioSource);
    case Type::CenterOfMass:
    case Type::CenterOfDrag: return true;
    default: return bool(transform);
  }
}

// A NaN target would fail the comparison in Step and be copied into time, after which
// UpdateAnimation would stop evaluating.
bool MoveModule::Accept(float value, const char* what) {
  if (std::isfinite(value)) return true;
  engine::LogError("{}: {} is not a number; the animation keeps its target", NameOf(*this), what);
  return false;
}

void MoveModule::Run() { running_ = true; }

void MoveModule::SetTargetTime(float newTargetTime) {
  if (!Accept(newTargetTime, "a new target time")) return;
  targetTime.SetFloatValue(newTargetTime);
  // Started here directly, so the animation also runs when TargetTime is not bound as a listener.
  Run();
}

void MoveModule::AddToTargetTime(float change) {
  if (!Accept(targetTime.floatValue() + change, "the changed target time")) return;
  targetTime.SetFloatValue(targetTime.floatValue() + change);
  Run();
}

void MoveModule::AddToTargetTimeClamped(const std::string& data) {
  std::vector<std::string> fields;
  size_t start = 0;
  // Splits at the commas and keeps empty fields, so "1,0,3," has four fields and is refused below.
  for (;;) {
    const size_t comma = data.find(',', start);
    fields.push_back(data.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  float change = 0, min = 0, max = 0;
  // min > max is refused here because std::clamp is undefined for reversed bounds.
  if (fields.size() != 3 || !ParseFloat(fields[0], change) || !ParseFloat(fields[1], min) ||
      !ParseFloat(fields[2], max) || min > max) {
    engine::LogError("{}: AddToTargetTimeClamped needs \"change,min,max\" with min <= max, not \"{}\"", NameOf(*this),
                     data);
    return;
  }
  // With a target of 0.8, the text "0.5,0,1" gives 1.3, clamped to 1.
  const float v = std::clamp(targetTime.floatValue() + change, min, max);
  if (!Accept(v, "the changed target time")) return;
  targetTime.SetFloatValue(v);
  Run();
}

// The target stays as it was, so the animation runs from newTime back to the old target unless the
// caller sets that too, as ParachuteModule::RelaseParachute does.
void MoveModule::SetTime(float newTime) {
  if (!Accept(newTime, "a new time")) return;
  time.SetFloatValue(newTime);
  UpdateAnimation();
  Run();
}

void MoveModule::TargetTime(float) { Run(); }

void MoveModule::Start() {
  UpdateAnimation();
  if (time.floatValue() != targetTime.floatValue()) Run();
}

void MoveModule::OnPartLoaded() { Start(); }

void MoveModule::Update() {
  if (running_) running_ = Step(engine().deltaTime());
}

bool MoveModule::Step(float dt) {
  if (dt <= 0) dt = 1;  // a paused game finishes animations at once
  const float t = time.floatValue(), target = targetTime.floatValue();
  // No duration (or a broken one) jumps to the target instead of never arriving or moving by NaN.
  const bool validTiming = animationTime > 0 && std::isfinite(animationTime);
  if (!validTiming && !reportedTiming_ && animationTime != 0) {
    reportedTiming_ = true;
    engine::LogError("{}: animationTime {} is not a positive duration; the animation jumps to its target",
                     NameOf(*this), animationTime);
  }
  // The part of the way covered in this step, in animation units: dt 0.02 with animationTime 2
  // gives 0.01.
  const float s = validTiming ? dt / animationTime : INFINITY;
  bool arrived = false;
  // Negated so that a NaN distance also ends the animation. A step longer than the distance left
  // lands exactly on the target instead of swinging around it: at 0.95 with target 1 and s 0.1,
  // time becomes 1.
  if (!(s <= std::fabs(target - t))) {
    time.SetFloatValue(target);
    arrived = true;
  } else {
    time.SetFloatValue(t + (target > t ? s : -s));
  }
  UpdateAnimation();
  return !arrived;
}

void MoveModule::UpdateAnimation() {
  const float now = time.floatValue();
  if (!std::isfinite(now)) return;
  for (const MoveData& e : animationElements) {
    // An element with offset 1 reads its curves at 0.5 when time is 1.5, so elements can share
    // curves and start at different moments.
    const float tau = now - e.offset;
    switch (e.type) {
      case Type::RotationZ:
        if (engine::Node* n = e.transform.get()) n->SetLocalRotation(e.X.Evaluate(tau));
        break;
      case Type::Scale:
        if (engine::Node* n = e.transform.get()) n->SetLocalScale({e.X.Evaluate(tau), e.Y.Evaluate(tau), 1});
        break;
      case Type::Position:
        if (engine::Node* n = e.transform.get()) n->SetLocalPosition({e.X.Evaluate(tau), e.Y.Evaluate(tau), 0});
        break;
      case Type::CenterOfMass:
      case Type::CenterOfDrag:
        break;
      case Type::SpriteColor:
        if (auto* s = e.spriteRenderer.get()) s->color = e.gradient.Evaluate(tau);
        break;
      case Type::ImageColor:
        if (auto* i = e.image.get()) i->color = e.gradient.Evaluate(tau);
        break;
      case Type::Active:
      case Type::Inactive:
        if (engine::Node* n = e.transform.get()) {
          const bool positive = e.X.Evaluate(tau) > 0;
          const bool show = e.type == Type::Active ? positive : !positive;
          // SetActive is called only on a real change, since this runs for each step of the
          // animation.
          if (n->activeSelf() != show) n->SetActive(show);
        }
        break;
      case Type::SoundVolume:
        if (auto* a = e.audioSource.get()) a->SetVolume(e.X.Evaluate(tau));
        break;
    }
  }
}

}  // namespace apsis
