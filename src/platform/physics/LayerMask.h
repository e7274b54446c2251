// A set of collision layers, by name, that a physics query looks at.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LayerMask {
 public:
  // No layer at all: a query with this mask finds nothing.
  LayerMask() = default;
  // Every layer, including names nobody has used yet.
  static LayerMask All();
  // Exactly the named layers: LayerMask::Of({"EdgeDetectorNode"}).
  static LayerMask Of(std::initializer_list<std::string_view> layers);

  // This mask with one more layer (for masks read from level data name by name).
  LayerMask With(std::string_view layer) const;
  bool Includes(std::string_view layer) const;
  bool IncludesAll() const { return all_; }
  bool IsEmpty() const { return !all_ && layers_.empty(); }

 private:
  bool all_ = false;
  std::vector<std::string> layers_;
};

}  // namespace engine
