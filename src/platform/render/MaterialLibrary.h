// Materials by resource path ("colorro", "Assets/Materials/boxo.mat"), one shared instance
// per path: engine.service<MaterialLibrary>().
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/render/Material.h"

namespace engine {

class Engine;

class MaterialLibrary {
 public:
  explicit MaterialLibrary(Engine&) {}

  // Defines the material at a path. A path already loaded keeps its instance and takes the new
  // values, so every renderer that shares it sees them.
  void Register(const std::string& path, const Material& material);
  // The shared material at the path; nullptr (reported once per path) when none is registered.
  std::shared_ptr<Material> Load(const std::string& path);
  bool Has(const std::string& path) const { return materials_.count(path) != 0; }
  // Every registered path, sorted.
  std::vector<std::string> Paths() const;

 private:
  std::map<std::string, std::shared_ptr<Material>> materials_;
  std::set<std::string> reported_;
};

}  // namespace engine
