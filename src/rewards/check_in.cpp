/*
 * Keeps the check-in record and works out its rewards. Load restores the day count and the last
 * time from the store, CanClaim and ShouldOpenPanel compare local calendar dates, and Claim
 * advances the record, saves it and returns what RewardFor lists. Claim neither tests CanClaim nor
 * adds the props, so both are left to the caller.
 */
#include "rewards/check_in.hpp"

#include "engine/log.hpp"

#include <cstdio>
#include <ctime>

#include "engine/store.hpp"
#include "rewards/game_models.hpp"

namespace apsis::rewards {

namespace {
std::tm Local(TimePoint t) {
  const std::time_t s = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&s, &tm);
  return tm;
}

std::string Times(const char* text, int n) { return std::string(text) + std::to_string(n); }
constexpr const char* kFuel = "获得了无限燃料券 x ";
constexpr const char* kDrag = "获得了无阻力券 x ";
constexpr const char* kGravity = "获得了无重力券 x ";
}  // namespace

std::string CheckIn::FormatTime(TimePoint t) {
  const std::time_t s = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&s, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

std::optional<TimePoint> CheckIn::ParseTime(const std::string& text) {
  int y, mo, d, h, mi, s;
  char end = 0;
  // The trailing %c catches extra text, which would make the count 7. A missing Z still gives 6
  // and is caught by the round trip below.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%c", &y, &mo, &d, &h, &mi, &s, &end) != 6)
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || y < 1970 || h < 0 || mi < 0 || s < 0)
    return std::nullopt;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  const std::time_t t = timegm(&tm);
  // timegm normalises impossible dates: 2026-02-30 becomes 2026-03-02, which formats differently
  // from the text and is refused. The year check above leaves -1, a moment in 1969, free to mean
  // failure.
  if (t == std::time_t(-1) || FormatTime(std::chrono::system_clock::from_time_t(t)) != text) return std::nullopt;
  return std::chrono::system_clock::from_time_t(t);
}

CheckIn CheckIn::Load() {
  auto& store = engine::Store::Main();
  CheckIn c;
  // Held in 64 bits and range-checked first, so the cast to int cannot change the value.
  const int64_t day = store.GetInt(kDayKey, 0);
  if (day < 0 || day > 100000) engine::LogInfo("{}: stored count {} is out of range, read as 0", kDayKey, day);
  c.currentDay = (day < 0 || day > 100000) ? 0 : int(day);
  if (store.Has(kTimeKey)) {
    const std::string text = store.GetString(kTimeKey);
    if (const auto t = ParseTime(text))
      c.lastCheckInTime = *t;
    else
      engine::LogInfo("{}: \"{}\" is not an ISO 8601 UTC time, read as never", kTimeKey, text);
  }
  return c;
}

bool CheckIn::CanClaim(TimePoint now) const {
  if (now < lastCheckInTime) return false;
  const std::tm last = Local(lastCheckInTime), today = Local(now);
  // Compares dates, not elapsed hours: 23:59 and 00:01 the next day are two different days.
  return last.tm_year != today.tm_year || last.tm_mon != today.tm_mon || last.tm_mday != today.tm_mday;
}

bool CheckIn::ShouldOpenPanel(TimePoint now) const {
  const std::tm last = Local(lastCheckInTime), today = Local(now);
  return last.tm_mon != today.tm_mon && last.tm_mday != today.tm_mday;
}

CheckInReward CheckIn::RewardFor(int day, int t) {
  switch (day) {
    case 0: return {Times(kFuel, t), {{kInfiniteFuelProp, t}}};
    case 1: return {Times(kDrag, t), {{kNoDragProp, t}}};
    case 2: return {Times(kGravity, t), {{kNoGravityProp, t}}};
    case 3: return {Times(kFuel, 2 * t), {{kInfiniteFuelProp, 2 * t}}};
    case 4: return {Times(kDrag, 2 * t), {{kNoDragProp, 2 * t}}};
    case 5: return {Times(kGravity, 2 * t), {{kNoGravityProp, 2 * t}}};
    case 6:
      return {Times(kFuel, 3 * t) + "\n" + Times(kDrag, 3 * t) + "\n" + Times(kGravity, 3 * t),
              {{kInfiniteFuelProp, 3 * t}, {kNoDragProp, 3 * t}, {kNoGravityProp, 3 * t}}};
    default: return {};
  }
}

CheckInReward CheckIn::Claim(int times, TimePoint now) {
  // Taken before the increment: at currentDay 6 the seventh reward is returned and the count
  // becomes 7, for which RewardFor gives an empty reward.
  CheckInReward reward = RewardFor(currentDay, times);
  lastCheckInTime = now;
  ++currentDay;
  auto& store = engine::Store::Main();
  store.SetString(kTimeKey, FormatTime(now));
  store.SetInt(kDayKey, currentDay);
  store.Flush();
  return reward;
}

}  // namespace apsis::rewards
