#include "content/art/ArtMaterials.h"

#include <cassert>
#include <cstdint>

namespace {

using engine::Color;

// "RRGGBB" or "RRGGBBAA"; the table below is written by hand, so a typo is a programmer error.
Color Hex(const char* hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    assert(false && "not a hex digit in a material colour");
    return 0;
  };
  float v[4] = {0, 0, 0, 1};
  int length = 0;
  while (hex[length] != '\0') ++length;
  assert((length == 6 || length == 8) && "material colours are RRGGBB or RRGGBBAA");
  for (int i = 0; i < length / 2; ++i)
    v[i] = static_cast<float>(nibble(hex[2 * i]) * 16 + nibble(hex[2 * i + 1])) / 255.0f;
  return {v[0], v[1], v[2], v[3]};
}

MaterialDef Box(const char* name, const char* front, const char* top, const char* right, const char* rim) {
  return {name,
          "box",
          {{"_Color", Hex(front)},
           {"_FrontColor", Hex(front)},
           {"_TopColor", Hex(top)},
           {"_RightColor", Hex(right)},
           {"_RimColor", Hex(rim)}}};
}

MaterialDef Flat(const char* name, const char* kind, const char* color) {
  return {name, kind, {{"_Color", Hex(color)}}};
}

std::vector<MaterialDef> MakeMaterials() {
  return {
      // Boxes: three clearly separate face tones and a softer rim. White reads light and cool,
      // black reads deep slate; the two never come near each other.
      Box("Assets/Materials/boxo.mat", "E4E8EE", "F8F9FB", "C9D0DA", "FFFFFF"),
      Box("Assets/Materials/boxoBlack.mat", "353941", "464B55", "25282E", "5F6571"),
      // Touch blocks: the red cover and its flash, starting from the block's own front colours.
      Box("colorro", "CA4F4F", "DB7676", "A93E3E", "E89A9A"),
      Box("colorro_flash", "FFB6B6", "FFD0D0", "E89A9A", "FFE4E4"),
      // The button body: a touch lighter than a white box on its top, so it stands out of the face.
      Box("Materials/Guzik", "EEF1F5", "FFFFFF", "D5DBE4", "FFFFFF"),
      // Rotators: a teal disc that stands apart from the white buttons, its dark round arrow, and
      // the beam's bright rod.
      Box("Materials/Rotator", "38B2A4", "5CCFC1", "2A8F84", "A8EDE5"),
      Flat("Materials/RotatorSymbol", "sprite", "12403B"),
      Flat("Materials/RotatorBeam", "unlit", "8FF0E4"),
      // Movers: an amber plate and stick, so a slide never reads as a turn, with a dark knob.
      Box("Materials/Mover", "E3A03A", "F2BC62", "C4842A", "F8D69A"),
      Box("Materials/MoverKnob", "5A3E1A", "6E4E24", "45300F", "8A6A3A"),
      // Tumbling cubes: a clear blue, so a cube that rolls never reads as a box of the assembly.
      Box("Materials/Tumbling", "4D8FD6", "6FA9E6", "3A72B0", "A6CBF2"),
      // Connection lines: warm when the network closes, quiet grey while open.
      Flat("Materials/ConnectionLineCONNECTED", "unlit", "F9BD51"),
      Flat("Materials/ConnectionLineNOT_CONNECTED", "unlit", "9AA1AD"),
      // The pad under a piece that turns: a pale tile, a shade cooler than a white box's face.
      Box("Materials/ConnectionLinePad", "D3DBE7", "E6ECF4", "B9C4D3", "F2F5FA"),
      // The black-and-white switch's base: amber, unlike any box, button or rotator.
      Box("Materials/Switch", "E0A238", "F2BE5E", "B8811F", "FFE0A3"),
      // Stone: a box that no switch turns; warm grey, apart from both box colours.
      Box("Materials/Stone", "A89F91", "BDB5A8", "8C8476", "D6CFC3"),
      // A portal's body: deep violet; its disc shows the world it leads to.
      Box("Materials/Portal", "5A3FA8", "7A5FD0", "432E82", "B9A6F2"),
      // The three worlds of a portal level.
      Flat("Guzik_Teleport_1", "unlit", "BABABAFF"),
      Flat("Guzik_Teleport_2", "unlit", "313131FF"),
      Flat("Guzik_Teleport_3", "unlit", "6A67C3FF"),
      // Sprites: plain, the pressed-state sprite (its colour is set by its script) and shadows.
      Flat("Sprites/Default", "sprite", "FFFFFF"),
      Flat("Materials/PressedSprite", "sprite", "BADFFF"),
      Flat("Materials/Symbol", "sprite", "4A5568"),
      Flat("Materials/Shadow", "sprite", "1A1F2A40"),
  };
}

}  // namespace

const engine::Color* MaterialDef::Find(const std::string& property) const {
  for (const auto& [key, value] : colors) {
    if (key == property) return &value;
  }
  return nullptr;
}

const std::vector<MaterialDef>& ArtMaterials() {
  static const std::vector<MaterialDef> materials = MakeMaterials();
  return materials;
}

const MaterialDef* FindArtMaterial(const std::string& name) {
  for (const MaterialDef& m : ArtMaterials()) {
    if (m.name == name) return &m;
  }
  return nullptr;
}
