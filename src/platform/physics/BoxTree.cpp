/*
 * Keeps a binary tree of boxes in one vector, linked by index, where an inner node has two
 * children and its box is their union. Insert and Remove splice a leaf in or out, then FixUpwards
 * rebalances and recomputes boxes and heights up to the root. SetBox only queues its leaf, so both
 * run Refit first to work on current ancestors. Ids stay put, but references do not outlive a
 * NewNode call that grows the vector.
 */
#include "platform/physics/BoxTree.h"

#include <cassert>

namespace engine {

int BoxTree::NewNode() {
  if (free_ == kNone) {
    nodes_.emplace_back();
    return static_cast<int>(nodes_.size() - 1);
  }
  int id = free_;
  // Free nodes form a list linked through parent, so a removed leaf's id can come back for a new
  // node.
  free_ = nodes_[static_cast<size_t>(id)].parent;
  nodes_[static_cast<size_t>(id)] = Node{};
  return id;
}

void BoxTree::FreeNode(int id) {
  Node& n = nodes_[static_cast<size_t>(id)];
  n = Node{};
  n.height = -1;  // marks a free node
  n.parent = free_;
  free_ = id;
}

int BoxTree::BestSibling(const Aabb& box) const {
  // Walk down while going into a child is cheaper than making a new parent here: the cost of
  // a choice is the area it adds to the tree.
  int id = root_;
  while (nodes_[static_cast<size_t>(id)].left != kNone) {
    const Node& n = nodes_[static_cast<size_t>(id)];
    float area = n.box.HalfArea();
    float combined = Aabb::Union(n.box, box).HalfArea();
    float here = 2 * combined;
    float inherited = 2 * (combined - area);
    auto descend = [&](int child) {
      const Node& c = nodes_[static_cast<size_t>(child)];
      float grown = Aabb::Union(c.box, box).HalfArea();
      return (c.left == kNone ? grown : grown - c.box.HalfArea()) + inherited;
    };
    // With unit cubes at x 0..1 and 9..10 and a new one at 1..2, the root's half area stays 21, so
    // stopping here costs 42. The left leaf costs 5 and the right 19, so the walk goes left.
    float left = descend(n.left), right = descend(n.right);
    if (here < left && here < right) break;
    id = left < right ? n.left : n.right;
  }
  return id;
}

int BoxTree::Insert(const Aabb& box, int item) {
  Refit();
  int leaf = NewNode();
  Node& l = nodes_[static_cast<size_t>(leaf)];
  l.box = box;
  l.item = item;
  if (root_ == kNone) {
    root_ = leaf;
    return leaf;
  }
  int sibling = BestSibling(box);
  int oldParent = nodes_[static_cast<size_t>(sibling)].parent;
  // This can move every node, so l must not be used from here on; later steps go back through ids.
  int parent = NewNode();
  Node& p = nodes_[static_cast<size_t>(parent)];
  p.parent = oldParent;
  p.left = sibling;
  p.right = leaf;
  nodes_[static_cast<size_t>(sibling)].parent = parent;
  nodes_[static_cast<size_t>(leaf)].parent = parent;
  if (oldParent == kNone) {
    root_ = parent;
  } else {
    Node& op = nodes_[static_cast<size_t>(oldParent)];
    (op.left == sibling ? op.left : op.right) = parent;
  }
  FixUpwards(parent);
  return leaf;
}

void BoxTree::Remove(int leaf) {
  // The queue must be emptied while this leaf's id is still valid: once freed, its parent field is
  // a free-list link, and Refit would climb into free nodes.
  Refit();
  assert(nodes_[static_cast<size_t>(leaf)].left == kNone && "only leaves are removed");
  if (leaf == root_) {
    root_ = kNone;
    FreeNode(leaf);
    return;
  }
  int parent = nodes_[static_cast<size_t>(leaf)].parent;
  const Node& p = nodes_[static_cast<size_t>(parent)];
  int sibling = p.left == leaf ? p.right : p.left;
  int grand = p.parent;
  nodes_[static_cast<size_t>(sibling)].parent = grand;
  if (grand == kNone) {
    root_ = sibling;
  } else {
    Node& g = nodes_[static_cast<size_t>(grand)];
    (g.left == parent ? g.left : g.right) = sibling;
  }
  FreeNode(parent);
  FreeNode(leaf);
  if (grand != kNone) FixUpwards(grand);
}

void BoxTree::SetBox(int leaf, const Aabb& box) {
  nodes_[static_cast<size_t>(leaf)].box = box;
  refitLeaves_.push_back(leaf);
}

void BoxTree::Refit() {
  if (refitLeaves_.empty()) return;
  // The climb stops at a flagged node because everything above it is flagged already. A leaf
  // queued twice, or two moved siblings, therefore costs one climb.
  for (int leaf : refitLeaves_)
    for (int id = nodes_[static_cast<size_t>(leaf)].parent; id != kNone && !nodes_[static_cast<size_t>(id)].refit;
         id = nodes_[static_cast<size_t>(id)].parent)
      nodes_[static_cast<size_t>(id)].refit = true;
  refitLeaves_.clear();
  if (root_ != kNone) RefitNode(root_);
}

void BoxTree::RefitNode(int id) {
  Node& n = nodes_[static_cast<size_t>(id)];
  // Leaves are never flagged, so the recursion ends here before a kNone child is used as an index.
  if (!n.refit) return;
  RefitNode(n.left);
  RefitNode(n.right);
  n.box = Aabb::Union(nodes_[static_cast<size_t>(n.left)].box, nodes_[static_cast<size_t>(n.right)].box);
  n.refit = false;
}

void BoxTree::FixUpwards(int id) {
  while (id != kNone) {
    id = Balance(id);
    Node& n = nodes_[static_cast<size_t>(id)];
    const Node& l = nodes_[static_cast<size_t>(n.left)];
    const Node& r = nodes_[static_cast<size_t>(n.right)];
    n.box = Aabb::Union(l.box, r.box);
    n.height = 1 + std::max(l.height, r.height);
    id = n.parent;
  }
}

int BoxTree::Balance(int iA) {
  Node& a = nodes_[static_cast<size_t>(iA)];
  if (a.left == kNone || a.height < 2) return iA;
  int iB = a.left, iC = a.right;
  Node& b = nodes_[static_cast<size_t>(iB)];
  Node& c = nodes_[static_cast<size_t>(iC)];
  int balance = c.height - b.height;

  // Lifts the taller child `iUp` (on side `upIsRight`) into a's place; a keeps its other child and
  // takes the lower grandchild, the lifted node keeps the taller one.
  auto lift = [&](int iUp, Node& up, Node& other) {
    // The lifted side is at least two levels taller than the other, so it is an inner node and
    // both grandchildren exist.
    int iF = up.left, iG = up.right;
    Node& f = nodes_[static_cast<size_t>(iF)];
    Node& g = nodes_[static_cast<size_t>(iG)];
    up.left = iA;
    up.parent = a.parent;
    a.parent = iUp;
    if (up.parent == kNone) {
      root_ = iUp;
    } else {
      Node& pp = nodes_[static_cast<size_t>(up.parent)];
      (pp.left == iA ? pp.left : pp.right) = iUp;
    }
    // Keeping the taller grandchild near the top is what lowers the subtree. With the other child
    // at 0 and grandchildren at 1 and 0, a drops from 3 to 1 and the lifted node ends at 2.
    bool keepF = f.height > g.height;
    int iKeep = keepF ? iF : iG, iGive = keepF ? iG : iF;
    Node& keep = keepF ? f : g;
    Node& give = keepF ? g : f;
    up.right = iKeep;
    (a.left == iUp ? a.left : a.right) = iGive;
    give.parent = iA;
    a.box = Aabb::Union(other.box, give.box);
    a.height = 1 + std::max(other.height, give.height);
    up.box = Aabb::Union(a.box, keep.box);
    up.height = 1 + std::max(a.height, keep.height);
    return iUp;
  };
  if (balance > 1) return lift(iC, c, b);
  if (balance < -1) return lift(iB, b, c);
  return iA;
}

}  // namespace engine
