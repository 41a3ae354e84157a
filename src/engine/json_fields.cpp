/*
 * Defines the member tables through which the engine's vectors, colours and rectangles are read
 * and written as JSON. The pointer parameter only selects the overload by type and is never
 * dereferenced; the templates pass null.
 */
#include "engine/json_fields.hpp"

namespace apsis::engine {

const JsonFields<Vec2>& JsonFieldsOf(const Vec2*) {
  // Built on the first call and shared afterwards, so the returned reference stays valid. The
  // order of the Field calls is the order of the written members.
  static const auto table = JsonFields<Vec2>().Field("x", &Vec2::x).Field("y", &Vec2::y);
  return table;
}

const JsonFields<Vec3>& JsonFieldsOf(const Vec3*) {
  static const auto table = JsonFields<Vec3>().Field("x", &Vec3::x).Field("y", &Vec3::y).Field("z", &Vec3::z);
  return table;
}

const JsonFields<Vec4>& JsonFieldsOf(const Vec4*) {
  static const auto table =
      JsonFields<Vec4>().Field("x", &Vec4::x).Field("y", &Vec4::y).Field("z", &Vec4::z).Field("w", &Vec4::w);
  return table;
}

const JsonFields<Color>& JsonFieldsOf(const Color*) {
  static const auto table =
      JsonFields<Color>().Field("r", &Color::r).Field("g", &Color::g).Field("b", &Color::b).Field("a", &Color::a);
  return table;
}

const JsonFields<Rect>& JsonFieldsOf(const Rect*) {
  static const auto table =
      JsonFields<Rect>().Field("x", &Rect::x).Field("y", &Rect::y).Field("w", &Rect::w).Field("h", &Rect::h);
  return table;
}

}  // namespace apsis::engine
