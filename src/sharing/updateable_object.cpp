/*
 * Drives the ticking objects: construction puts an object on a shared list, and InternalTick
 * copies that list and calls Tick on the entries, which calls Update once the hold has passed. One
 * mutex guards both the list and the copy. It is not recursive, so it is released before an
 * object's code runs.
 */
#include "sharing/updateable_object.hpp"

#include <algorithm>
#include <chrono>
#include <exception>
#include <typeinfo>

#include "engine/log.hpp"

namespace apsis::sharing {

namespace {

int64_t SteadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<ClockFn> clock{&SteadyMs};

// Reads the real clock even when SetClock has installed another, so LastCycleMicros does not
// follow a test's clock.
int64_t SteadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int64_t UpdateableObject::NowMs() { return clock.load()(); }
// A null function brings back the steady clock.
void UpdateableObject::SetClock(ClockFn fn) { clock = fn ? fn : &SteadyMs; }

Stopwatch::Stopwatch() : start_(UpdateableObject::NowMs()) {}
void Stopwatch::Restart() {
  start_ = UpdateableObject::NowMs();
  running_ = true;
}
void Stopwatch::Stop() {
  // A second Stop keeps the time of the first.
  if (running_) stoppedAt_ = UpdateableObject::NowMs();
  running_ = false;
}
int64_t Stopwatch::ElapsedMilliseconds() const {
  return (running_ ? UpdateableObject::NowMs() : stoppedAt_) - start_;
}

Stopwatch& UpdateableObject::tpsMeasurer() {
  static Stopwatch watch;
  return watch;
}

UpdateableObject::UpdateableObject(TickSettings settings)
    : ID(lastID_.fetch_add(1)), Active(!settings.delayedStart), hold(settings.holdMS) {
  std::lock_guard lock(mutex_);
  toUpdate_.push_back(this);
}

UpdateableObject::~UpdateableObject() { Unregister(); }

void UpdateableObject::Unregister() {
  std::lock_guard lock(mutex_);
  std::erase(toUpdate_, this);
  // Memory of a destroyed object must not be touched by the pass that is running.
  std::replace(pass_.begin(), pass_.end(), this, static_cast<UpdateableObject*>(nullptr));
}

void UpdateableObject::Delete() {
  {
    std::lock_guard lock(mutex_);
    std::erase(toUpdate_, this);
  }
  // The lock is already released, so OnDelete may create objects or ask registered().
  watchDog_.Stop();
  OnDelete();
}

bool UpdateableObject::registered() const {
  std::lock_guard lock(mutex_);
  return std::find(toUpdate_.begin(), toUpdate_.end(), this) != toUpdate_.end();
}

size_t UpdateableObject::RegisteredCount() {
  std::lock_guard lock(mutex_);
  return toUpdate_.size();
}

void UpdateableObject::Initiate() {
  running_ = true;
  tpsMeasurer().Restart();
}

void UpdateableObject::InternalTick() {
  const int64_t startMicros = SteadyMicros();
  Stopwatch timer;
  try {
    {
      std::lock_guard lock(mutex_);
      // Objects created during the pass are only in toUpdate_ and get their first Tick in the next
      // one.
      pass_ = toUpdate_;
    }
    for (size_t i = 0;; ++i) {
      UpdateableObject* object;
      {
        std::lock_guard lock(mutex_);
        if (i >= pass_.size()) break;
        object = pass_[i];
      }
      // A null entry is an object destroyed during this pass.
      if (!object) continue;
      try {
        object->Tick();
      } catch (const std::exception& e) {
        engine::LogError("InternalUpdateException: {}", e.what());
      }
    }
    {
      std::lock_guard lock(mutex_);
      pass_.clear();
    }
    lastCycleDuration_ = timer.ElapsedMilliseconds();
    lastCycleMicros_ = SteadyMicros() - startMicros;
    ++ticks_;
    // The count covers the time since the last restart and is not scaled: passes ending at 400,
    // 800 and 1200 ms give 3.
    if (tpsMeasurer().ElapsedMilliseconds() >= 1000) {
      coreTicksPerSecond_ = ticks_;
      ticks_ = 0;
      tpsMeasurer().Restart();
    }
  } catch (const std::exception& e) {
    engine::LogError("{}> {}", typeid(e).name(), e.what());
  }
}

void UpdateableObject::Tick() {
  // With a hold of 20 and a pass every 15 ms, Update runs on every second pass. Restarting before
  // Update counts its own duration towards the hold.
  if (Active && loopHolder_.ElapsedMilliseconds() >= int64_t(hold)) {
    ++ticks;
    loopHolder_.Restart();
    try {
      Update();
    } catch (const std::exception& e) {
      engine::LogError("WHOOPS, {}", e.what());
    }
  }
  // Runs for inactive objects too, so their TicksPerSecond falls to 0.
  if (watchDog_.ElapsedMilliseconds() >= 1000) {
    TicksPerSecond = ticks;
    ticks = 0;
    watchDog_.Restart();
  }
}

}  // namespace apsis::sharing
