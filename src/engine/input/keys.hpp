#pragma once
// Keyboard key codes: printable keys are their lower-case character ('a', '1', ' '); the others
// are named here. Values match SDL's key codes so events map one to one.
#include <cstdint>
#include <string_view>

namespace apsis::engine {

using KeyCode = int32_t;

namespace keys {
constexpr KeyCode kNone = 0;
constexpr KeyCode kReturn = '\r';
constexpr KeyCode kEscape = 27;
constexpr KeyCode kBackspace = 8;
constexpr KeyCode kTab = '\t';
constexpr KeyCode kSpace = ' ';
constexpr KeyCode kDelete = 127;
constexpr KeyCode kScancodeBit = 1 << 30;
constexpr KeyCode kRight = kScancodeBit | 79;
constexpr KeyCode kLeft = kScancodeBit | 80;
constexpr KeyCode kDown = kScancodeBit | 81;
constexpr KeyCode kUp = kScancodeBit | 82;
constexpr KeyCode kF1 = kScancodeBit | 58;
constexpr KeyCode kF11 = kScancodeBit | 68;
constexpr KeyCode kF12 = kScancodeBit | 69;
constexpr KeyCode kLeftShift = kScancodeBit | 225;
constexpr KeyCode kLeftCtrl = kScancodeBit | 224;
// Android's back button; the input layer hands it on as kEscape, which closes the open panel,
// leaves the scene or asks to quit.
constexpr KeyCode kBack = kScancodeBit | 270;
}  // namespace keys

// A key by name ("a", "space", "left", "escape", "f1"...); kNone when unknown.
KeyCode KeyFromName(std::string_view name);

}  // namespace apsis::engine
