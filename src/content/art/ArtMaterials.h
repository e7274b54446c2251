// The materials of the game as plain data: what kind of surface each is and its named colours.
//
// Kinds, for the renderer:
//   "box"     opaque, lit by face: "_FrontColor" on the faces along Z, "_TopColor" along Y,
//             "_RightColor" along X, blended over bevels by the squared normal, plus "_RimColor"
//             by the mesh's rim weight. Colour alpha is not used.
//   "unlit"   one flat colour "_Color", blended by its alpha.
//   "sprite"  the sprite's picture times "_Color" times the renderer's tint, blended by alpha.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

struct MaterialDef {
  std::string name;  // the resource path or name the game loads it by
  std::string kind;  // "box", "unlit" or "sprite"
  std::vector<std::pair<std::string, engine::Color>> colors;

  // The colour of a property; none (nullptr) when the material does not have it.
  const engine::Color* Find(const std::string& property) const;
};

// Every material of the game, made once.
const std::vector<MaterialDef>& ArtMaterials();
// One material by name; nullptr for a name the game does not have.
const MaterialDef* FindArtMaterial(const std::string& name);
