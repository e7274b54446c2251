// A material: a shader kind and named colour properties ("_Color" is the main colour).
// Materials are shared by pointer; see Renderer for shared and private materials.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/math/Math.h"

namespace engine {

class Material {
 public:
  // The property every shader has: the main colour.
  static constexpr std::string_view kMainColor = "_Color";

  // Every material starts with a white main colour.
  Material() : Material("") {}
  explicit Material(std::string name, std::string shader = "Standard");

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Which shader draws it ("Standard", "Sprite", ...); the renderer decides what a kind means.
  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader) { shader_ = std::move(shader); }

  bool HasProperty(std::string_view property) const;
  // The colour of a property; transparent black (0, 0, 0, 0) when it has none.
  Color GetColor(std::string_view property) const;
  // Sets a property's colour, adding the property when it is new.
  void SetColor(std::string_view property, Color c);
  // The main colour ("_Color").
  Color color() const { return GetColor(kMainColor); }
  void SetColor(Color c) { SetColor(kMainColor, c); }
  // Every colour property, by name.
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

 private:
  std::string name_;
  std::string shader_ = "Standard";
  std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace engine
