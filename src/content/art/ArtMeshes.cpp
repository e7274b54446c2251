#include "content/art/ArtMeshes.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <tuple>

namespace art {

namespace {

using engine::Vector2;
using engine::Vector3;

MeshFace DominantFace(Vector3 n) {
  float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  if (ax >= ay && ax >= az) return n.x >= 0 ? MeshFace::PosX : MeshFace::NegX;
  if (ay >= az) return n.y >= 0 ? MeshFace::PosY : MeshFace::NegY;
  return n.z >= 0 ? MeshFace::PosZ : MeshFace::NegZ;
}

// 0 where the normal is along an axis, 1 where it points at a cube corner.
float RimWeight(Vector3 n) {
  float maxAbs = std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)});
  const float corner = 1.0f / std::sqrt(3.0f);
  return std::clamp((1.0f - maxAbs) / (1.0f - corner), 0.0f, 1.0f);
}

// Collects triangles with shared vertices: equal position and normal make one vertex.
class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name) { mesh_.name = std::move(name); }

  std::uint32_t Vertex(Vector3 p, Vector3 n) {
    n = n.Normalized();
    auto q = [](float v) { return static_cast<long>(std::lround(v * 1e5f)); };
    auto key = std::make_tuple(q(p.x), q(p.y), q(p.z), q(n.x), q(n.y), q(n.z));
    auto it = index_.find(key);
    if (it != index_.end()) return it->second;
    auto i = static_cast<std::uint32_t>(mesh_.positions.size());
    mesh_.positions.push_back(p);
    mesh_.normals.push_back(n);
    index_.emplace(key, i);
    return i;
  }

  // Adds the triangle facing the way its normals point; drops it when it has no area.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (a == b || b == c || a == c) return;
    const auto& p = mesh_.positions;
    Vector3 cross = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
    if (cross.Length() < 1e-9f) return;
    Vector3 n = mesh_.normals[a] + mesh_.normals[b] + mesh_.normals[c];
    if (Vector3::Dot(cross, n) < 0) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }

  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // Fills faces, rim weights and box-projected uvs, then hands the mesh over.
  MeshData Finish() {
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (Vector3 p : mesh_.positions) {
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], p[k]);
        hi[k] = std::max(hi[k], p[k]);
      }
    }
    auto unit = [&](Vector3 p, int k) { return hi[k] > lo[k] ? (p[k] - lo[k]) / (hi[k] - lo[k]) : 0.5f; };
    for (std::size_t i = 0; i < mesh_.positions.size(); ++i) {
      Vector3 p = mesh_.positions[i], n = mesh_.normals[i];
      MeshFace face = DominantFace(n);
      mesh_.faces.push_back(face);
      mesh_.rim.push_back(RimWeight(n));
      switch (face) {
        case MeshFace::PosX:
        case MeshFace::NegX:
          mesh_.uvs.push_back({unit(p, 2), unit(p, 1)});
          break;
        case MeshFace::PosY:
        case MeshFace::NegY:
          mesh_.uvs.push_back({unit(p, 0), unit(p, 2)});
          break;
        default:
          mesh_.uvs.push_back({unit(p, 0), unit(p, 1)});
          break;
      }
    }
    return std::move(mesh_);
  }

  MeshData& Mesh() { return mesh_; }

 private:
  MeshData mesh_;
  std::map<std::tuple<long, long, long, long, long, long>, std::uint32_t> index_;
};

float SignedArea(const std::vector<Vector2>& poly) {
  float area = 0.0f;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return 0.5f * area;
}

// Outward unit normal of edge a -> b of a counter-clockwise polygon.
Vector2 EdgeNormal(Vector2 a, Vector2 b) {
  Vector2 e = b - a;
  float len = e.Length();
  return {e.y / len, -e.x / len};
}

// The counter-clockwise convex polygon moved inwards by `inset`.
std::vector<Vector2> InsetPolygon(const std::vector<Vector2>& poly, float inset) {
  const std::size_t n = poly.size();
  std::vector<Vector2> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    Vector2 n0 = EdgeNormal(poly[(i + n - 1) % n], poly[i]);
    Vector2 n1 = EdgeNormal(poly[i], poly[(i + 1) % n]);
    Vector2 bis = n0 + n1;
    float along = n0.x * bis.x + n0.y * bis.y;
    out[i] = poly[i] - bis * (inset / along);
  }
  return out;
}

}  // namespace

MeshData MakeRoundedPrism(std::string name, const std::vector<Vector2>& outlineIn, float radius, int arcSegments) {
  assert(outlineIn.size() >= 3 && arcSegments >= 1 && radius >= 0.0f && radius < 0.5f && "bad prism");
  std::vector<Vector2> outline = outlineIn;
  if (SignedArea(outline) < 0) std::reverse(outline.begin(), outline.end());
  // The rounded section is the inner polygon grown by the radius; fit the inner polygon so that
  // the grown one spans -0.5..0.5 on both axes (rounding pulls sharp corners in otherwise).
  std::vector<Vector2> inner = InsetPolygon(outline, radius);
  Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (Vector2 p : inner) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const float span = 1.0f - 2.0f * radius;
  for (Vector2& p : inner) {
    p = {(p.x - lo.x) / (hi.x - lo.x) * span - 0.5f * span, (p.y - lo.y) / (hi.y - lo.y) * span - 0.5f * span};
  }
  const std::size_t n = inner.size();

  // Around the cross-section: each corner's arc of outward normals (y, z).
  struct Sample {
    Vector2 centre, normal;
  };
  std::vector<Sample> loop;
  for (std::size_t i = 0; i < n; ++i) {
    Vector2 n0 = EdgeNormal(inner[(i + n - 1) % n], inner[i]);
    Vector2 n1 = EdgeNormal(inner[i], inner[(i + 1) % n]);
    float a0 = std::atan2(n0.y, n0.x), a1 = std::atan2(n1.y, n1.x);
    while (a1 < a0) a1 += 2.0f * engine::kPi;
    // Sharper corners get more steps, so every step turns by at most a quarter round / arcSegments.
    int steps = std::max(1, static_cast<int>(std::ceil((a1 - a0) / (0.5f * engine::kPi) * arcSegments - 1e-3f)));
    for (int s = 0; s <= steps; ++s) {
      float a = a0 + (a1 - a0) * static_cast<float>(s) / static_cast<float>(steps);
      loop.push_back({inner[i], {std::cos(a), std::sin(a)}});
    }
  }

  // Along the depth: the round from the back face (-X) to the side and on to the front face (+X).
  struct Ring {
    float x, angle;  // centre depth of the round, angle from the side towards +X
  };
  const float h = 0.5f - radius;
  std::vector<Ring> rings;
  for (int s = 0; s <= arcSegments; ++s)
    rings.push_back({-h, -0.5f * engine::kPi * (1.0f - static_cast<float>(s) / arcSegments)});
  for (int s = 0; s <= arcSegments; ++s) rings.push_back({h, 0.5f * engine::kPi * static_cast<float>(s) / arcSegments});

  MeshBuilder b(std::move(name));
  auto vertex = [&](const Sample& s, const Ring& r) {
    Vector3 normal{std::sin(r.angle), std::cos(r.angle) * s.normal.x, std::cos(r.angle) * s.normal.y};
    Vector3 centre{r.x, s.centre.x, s.centre.y};
    return b.Vertex(centre + normal * radius, normal);
  };
  for (std::size_t j = 0; j + 1 < rings.size(); ++j) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const Sample& s0 = loop[i];
      const Sample& s1 = loop[(i + 1) % loop.size()];
      b.Quad(vertex(s0, rings[j]), vertex(s1, rings[j]), vertex(s1, rings[j + 1]), vertex(s0, rings[j + 1]));
    }
  }
  // Flat ends: fans around the middle of the inner polygon.
  Vector2 mid{0, 0};
  for (Vector2 p : inner) mid = mid + p * (1.0f / static_cast<float>(n));
  for (float side : {-1.0f, 1.0f}) {
    Vector3 normal{side, 0, 0};
    std::uint32_t centre = b.Vertex({0.5f * side, mid.x, mid.y}, normal);
    for (std::size_t i = 0; i < n; ++i) {
      const Vector2 p0 = inner[i], p1 = inner[(i + 1) % n];
      b.Triangle(centre, b.Vertex({0.5f * side, p0.x, p0.y}, normal), b.Vertex({0.5f * side, p1.x, p1.y}, normal));
    }
  }
  return b.Finish();
}

MeshData MakeRoundedCube(std::string name, float radius, int arcSegments) {
  return MakeRoundedPrism(std::move(name), {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, radius,
                          arcSegments);
}

MeshData MakeWedge(std::string name, float radius, int arcSegments) {
  return MakeRoundedPrism(std::move(name), {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}}, radius, arcSegments);
}

MeshData MakeQuad(std::string name) {
  MeshBuilder b(std::move(name));
  Vector3 normal{0, 0, -1};
  std::uint32_t bl = b.Vertex({-0.5f, -0.5f, 0}, normal), br = b.Vertex({0.5f, -0.5f, 0}, normal);
  std::uint32_t tr = b.Vertex({0.5f, 0.5f, 0}, normal), tl = b.Vertex({-0.5f, 0.5f, 0}, normal);
  b.Quad(bl, tl, tr, br);
  MeshData mesh = b.Finish();
  // The picture's corners, whatever the projection gave.
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    mesh.uvs[i] = {mesh.positions[i].x + 0.5f, mesh.positions[i].y + 0.5f};
  }
  return mesh;
}

MeshData MakeCylinder(std::string name, int segments) {
  assert(segments >= 3 && "a cylinder needs three sides");
  MeshBuilder b(std::move(name));
  auto rim = [&](int i) {
    float a = 2.0f * engine::kPi * static_cast<float>(i % segments) / static_cast<float>(segments);
    return Vector3{0.5f * std::cos(a), 0.0f, 0.5f * std::sin(a)};
  };
  for (int i = 0; i < segments; ++i) {
    Vector3 p0 = rim(i), p1 = rim(i + 1);
    Vector3 n0 = p0 * 2.0f, n1 = p1 * 2.0f;
    Vector3 up{0, 0.5f, 0};
    b.Quad(b.Vertex(p0 - up, n0), b.Vertex(p1 - up, n1), b.Vertex(p1 + up, n1), b.Vertex(p0 + up, n0));
    for (float side : {-0.5f, 0.5f}) {
      Vector3 normal{0, side * 2.0f, 0}, y{0, side, 0};
      b.Triangle(b.Vertex(y, normal), b.Vertex(p0 + y, normal), b.Vertex(p1 + y, normal));
    }
  }
  return b.Finish();
}

MeshData MakeSphere(std::string name, int segments, int rings) {
  assert(segments >= 4 && segments % 4 == 0 && rings >= 2 && rings % 2 == 0 && "a sphere needs a full grid");
  MeshBuilder b(std::move(name));
  auto point = [&](int ring, int step) {
    float polar = engine::kPi * static_cast<float>(ring) / static_cast<float>(rings);
    float around = 2.0f * engine::kPi * static_cast<float>(step % segments) / static_cast<float>(segments);
    // Exact poles, so the pole fans share one vertex and close.
    float s = (ring == 0 || ring == rings) ? 0.0f : std::sin(polar);
    float y = ring == 0 ? 1.0f : (ring == rings ? -1.0f : std::cos(polar));
    return Vector3{s * std::cos(around), y, s * std::sin(around)};
  };
  for (int r = 0; r < rings; ++r) {
    for (int i = 0; i < segments; ++i) {
      Vector3 p[4] = {point(r, i), point(r, i + 1), point(r + 1, i + 1), point(r + 1, i)};
      std::uint32_t v[4];
      for (int k = 0; k < 4; ++k) v[k] = b.Vertex(p[k] * 0.5f, p[k]);
      // At the poles two corners are one vertex and the quad's degenerate half is dropped.
      b.Quad(v[0], v[1], v[2], v[3]);
    }
  }
  return b.Finish();
}

}  // namespace art
