/*
 * Keeps a material's colours in a map by property name, which the constructor seeds with white
 * under kMainColor.
 */
#include "platform/render/Material.h"

namespace engine {

Material::Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {
  colors_.emplace(std::string(kMainColor), Color::White());
}

bool Material::HasProperty(std::string_view property) const { return colors_.find(property) != colors_.end(); }

Color Material::GetColor(std::string_view property) const {
  auto it = colors_.find(property);
  return it != colors_.end() ? it->second : Color::Clear();
}

void Material::SetColor(std::string_view property, Color c) {
  // std::less<> lets the map compare a string_view directly; a std::string key is built only for a
  // new property.
  auto it = colors_.find(property);
  if (it != colors_.end()) {
    it->second = c;
    return;
  }
  colors_.emplace(std::string(property), c);
}

}  // namespace engine
