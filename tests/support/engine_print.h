// How gtest shows the engine's value types in failures and test lists (else as bytes),
// and test names made from them.
#pragma once

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/math/Math.h"

namespace engine {

inline void PrintTo(const Vector3& v, std::ostream* os) { *os << v.ToString(); }

inline void PrintTo(const Quaternion& q, std::ostream* os) {
  *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

}  // namespace engine

namespace test_support {

// A number as it can stand in a test name: 89.9 -> 89p9, -90 -> m90.
inline std::string NamePart(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  std::string out;
  for (const char* ch = buf; *ch; ++ch) out += *ch == '-' ? 'm' : *ch == '.' ? 'p' : *ch;
  return out;
}

// (10, -20, 89.9) -> 10_m20_89p9
inline std::string NamePart(engine::Vector3 v) { return NamePart(v.x) + "_" + NamePart(v.y) + "_" + NamePart(v.z); }

}  // namespace test_support
