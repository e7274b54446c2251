// A bounding-volume tree over axis-aligned boxes: the broad phase of the physics queries.
//
// Leaves are inserted one by one (each next to the sibling that grows the tree least, then
// balanced), so a scene can be queried while it is still being built. A leaf that moved gets its
// new box at once, and its ancestors are refitted in one pass before the next query.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math/Math.h"

namespace engine {

struct Aabb {
  Vector3 min, max;

  static Aabb Union(const Aabb& a, const Aabb& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
  }
  // Half the surface area: the insertion cost measure.
  float HalfArea() const {
    Vector3 e = max - min;
    return e.x * e.y + e.y * e.z + e.z * e.x;
  }
  bool Contains(const Aabb& b) const {
    return min.x <= b.min.x && min.y <= b.min.y && min.z <= b.min.z && b.max.x <= max.x && b.max.y <= max.y &&
           b.max.z <= max.z;
  }
  bool Overlaps(const Aabb& b) const {
    return min.x <= b.max.x && b.min.x <= max.x && min.y <= b.max.y && b.min.y <= max.y && min.z <= b.max.z &&
           b.min.z <= max.z;
  }
  Aabb Grown(float by) const { return {min - Vector3{by, by, by}, max + Vector3{by, by, by}}; }
  bool IsFinite() const {
    return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(min.z) && std::isfinite(max.x) &&
           std::isfinite(max.y) && std::isfinite(max.z);
  }
};

// A ray prepared for many box tests: the inverse direction, and which axes it runs along.
struct TreeRay {
  TreeRay(Vector3 originIn, Vector3 direction) : origin(originIn) {
    for (int k = 0; k < 3; ++k) {
      // Below this a component moves the ray by nothing a box margin would notice; dividing by
      // it could give 0 * infinity.
      parallel[k] = std::fabs(direction[k]) < 1e-20f;
      inverse[k] = parallel[k] ? 0.0f : 1.0f / direction[k];
    }
  }
  // Where the ray enters the box, grown by `grow` (0 when it starts inside), if that is at most
  // `limit`.
  bool Enters(const Aabb& box, float limit, float& tEntry) const {
    float tMin = 0, tMax = limit;
    for (int k = 0; k < 3; ++k) {
      if (parallel[k]) {
        if (origin[k] < box.min[k] - grow || origin[k] > box.max[k] + grow) return false;
        continue;
      }
      float tNear = (box.min[k] - grow - origin[k]) * inverse[k];
      float tFar = (box.max[k] + grow - origin[k]) * inverse[k];
      if (tNear > tFar) std::swap(tNear, tFar);
      if (tNear > tMin) tMin = tNear;
      if (tFar < tMax) tMax = tFar;
      if (!(tMin <= tMax)) return false;
    }
    tEntry = tMin;
    return true;
  }

  Vector3 origin;
  Vector3 inverse;
  bool parallel[3];
  // Every box counts this much larger on each side (a ray carried into another space).
  float grow = 0;
};

class BoxTree {
 public:
  static constexpr int kNone = -1;

  // A new leaf for item; returns its id (stable until removed).
  int Insert(const Aabb& box, int item);
  void Remove(int leaf);
  // The leaf's new box; its ancestors follow at the next Refit (queries run it themselves).
  void SetBox(int leaf, const Aabb& box);
  const Aabb& box(int leaf) const { return nodes_[static_cast<size_t>(leaf)].box; }
  int item(int leaf) const { return nodes_[static_cast<size_t>(leaf)].item; }
  bool empty() const { return root_ == kNone; }
  // Height of the tree (a lone leaf: 0); for tests of its balance.
  int height() const { return root_ == kNone ? -1 : nodes_[static_cast<size_t>(root_)].height; }
  // Refits the ancestors of every leaf given a new box since the last call.
  void Refit();

  // Calls visit(item) for every leaf whose box the ray enters within the limit, roughly near ones
  // first; visit returns the limit for the rest of the walk (so a closest-hit search narrows it).
  // `slack` widens every limit, so that rounding in the box test never drops a leaf.
  template <class Visit>
  void CastRay(const TreeRay& ray, float limit, float slack, Visit&& visit) {
    Refit();
    if (root_ == kNone) return;
    std::vector<RayStackEntry>& stack = rayStack_;
    stack.clear();
    float t0;
    if (!ray.Enters(nodes_[static_cast<size_t>(root_)].box, Slackened(limit, slack), t0)) return;
    stack.push_back({root_, t0});
    while (!stack.empty()) {
      RayStackEntry e = stack.back();
      stack.pop_back();
      if (e.t > Slackened(limit, slack)) continue;
      const Node& n = nodes_[static_cast<size_t>(e.node)];
      if (n.left == kNone) {
        limit = visit(n.item);
        continue;
      }
      float tl, tr;
      float reach = Slackened(limit, slack);
      bool l = ray.Enters(nodes_[static_cast<size_t>(n.left)].box, reach, tl);
      bool r = ray.Enters(nodes_[static_cast<size_t>(n.right)].box, reach, tr);
      // The nearer child goes on top.
      if (l && r) {
        if (tl <= tr) {
          stack.push_back({n.right, tr});
          stack.push_back({n.left, tl});
        } else {
          stack.push_back({n.left, tl});
          stack.push_back({n.right, tr});
        }
      } else if (l) {
        stack.push_back({n.left, tl});
      } else if (r) {
        stack.push_back({n.right, tr});
      }
    }
  }

  // Calls visit(item) for every leaf whose box overlaps (or touches) the given one.
  template <class Visit>
  void Query(const Aabb& box, Visit&& visit) {
    Refit();
    if (root_ == kNone) return;
    std::vector<int>& stack = queryStack_;
    stack.clear();
    stack.push_back(root_);
    while (!stack.empty()) {
      const Node& n = nodes_[static_cast<size_t>(stack.back())];
      stack.pop_back();
      if (!n.box.Overlaps(box)) continue;
      if (n.left == kNone) {
        visit(n.item);
      } else {
        stack.push_back(n.right);
        stack.push_back(n.left);
      }
    }
  }

 private:
  struct RayStackEntry {
    int node;
    float t;
  };
  struct Node {
    Aabb box;
    int parent = kNone;
    int left = kNone;  // kNone: a leaf
    int right = kNone;
    int height = 0;
    int item = -1;
    bool refit = false;  // an inner node whose box waits for Refit
  };

  static float Slackened(float limit, float slack) { return limit + slack + std::fabs(limit) * slack; }
  int NewNode();
  void FreeNode(int id);
  int BestSibling(const Aabb& box) const;
  // Rotates the subtree at id when one side is two levels taller; returns the subtree's new top.
  int Balance(int id);
  // Recomputes box and height of every node from id up to the root, balancing on the way.
  void FixUpwards(int id);
  void RefitNode(int id);

  std::vector<Node> nodes_;
  int root_ = kNone;
  int free_ = kNone;
  std::vector<int> refitLeaves_;
  // Scratch of the walks (main thread only).
  std::vector<RayStackEntry> rayStack_;
  std::vector<int> queryStack_;
};

}  // namespace engine
