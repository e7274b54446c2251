/*
 * Hands out one shared Material per path and remembers which unknown paths were already reported.
 */
#include "platform/render/MaterialLibrary.h"

#include <cstdio>

namespace engine {

void MaterialLibrary::Register(const std::string& path, const Material& material) {
  auto it = materials_.find(path);
  // Assigns into the existing object: a new pointer would leave earlier holders on the old values.
  if (it != materials_.end()) {
    *it->second = material;
    return;
  }
  materials_.emplace(path, std::make_shared<Material>(material));
  reported_.erase(path);
}

std::shared_ptr<Material> MaterialLibrary::Load(const std::string& path) {
  auto it = materials_.find(path);
  if (it != materials_.end()) return it->second;
  // insert().second is true only for a path not yet in the set.
  if (reported_.insert(path).second) std::fprintf(stderr, "cubepress: no material \"%s\"\n", path.c_str());
  return nullptr;
}

std::vector<std::string> MaterialLibrary::Paths() const {
  std::vector<std::string> out;
  for (auto& [path, m] : materials_) out.push_back(path);
  return out;
}

}  // namespace engine
