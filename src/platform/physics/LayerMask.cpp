/*
 * Builds masks by value: With returns an extended copy, and Of chains it from an empty mask.
 */
#include "platform/physics/LayerMask.h"

#include <algorithm>

namespace engine {

LayerMask LayerMask::All() {
  LayerMask m;
  m.all_ = true;
  return m;
}

LayerMask LayerMask::Of(std::initializer_list<std::string_view> layers) {
  LayerMask m;
  for (std::string_view l : layers) m = m.With(l);
  return m;
}

LayerMask LayerMask::With(std::string_view layer) const {
  LayerMask m = *this;
  // A mask of all layers needs no names, and a repeated name is stored once.
  if (!m.all_ && !m.Includes(layer)) m.layers_.emplace_back(layer);
  return m;
}

bool LayerMask::Includes(std::string_view layer) const {
  if (all_) return true;
  return std::find(layers_.begin(), layers_.end(), layer) != layers_.end();
}

}  // namespace engine
