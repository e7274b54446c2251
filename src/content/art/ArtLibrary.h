// The game's pictures and meshes, drawn and built in code at start-up (no image files ship).
//
// Sprite names (level files name sprites by these):
//   button_base, button_base_triangle        plates under a button and under a corner button
//   pressed_sprite                           the pressed-state plate over a button top, deeper in the middle
//   circle_soft, shadow                      a soft disc (shadow is the same picture)
//   shape_triangle, shape_square, shape_circle, shape_empty (empty draws nothing)
//   order_bar_<n>, order_circle_<n>          n bars on a floor or n dots for n = 1..12, digits and one mark otherwise
//   order_push, order_push_<n>               the push mark, plain or with its number
//   order_push_back, order_push_back_<n>     the trap mark (a turning-back arrow), plain or numbered
//   math_number_<n>                          the integer n in digits, negative too
//   math_plus, math_minus, math_times, math_divide, math_equals
//   jigsaw_<type>_<half>                     type 0..15, half 0 or 1: the two halves of one piece
//   button_arrow_<c>, button_arrow_double_<c>, button_arrow_start_<c>, button_arrow_double_start_<c>
//                                            arrows pointing up; c = 1 solid, c = 2 outlined
//   icon_menu, icon_sound_on, icon_sound_off, icon_music_on, icon_music_off, icon_next, icon_previous
//   icon_restart, icon_undo, icon_levels     the menu's other buttons (icon_levels: a grid of tiles)
//   focus_ring                               the keyboard focus: a rounded frame with a dark rim
//   rotator_90, rotator_180                  the rotator's round arrow: a quarter and a half turn
//   line_half, line_glow                     a line half's stroke and its soft glow, along the height
//   line_terminator                          the ring around a terminator's button
//   inner_cube_opener                        the opener's mark: a cube rising out of an open box
//   portal_world_<w>                         w = 1..3 pips on the disc of a portal into world w
// <n> is written the plain way: optional '-', no leading zeros, no '+' ("order_bar_07" is unknown).
// Every sprite is square, `SpriteSize()` pixels. All but the jigsaw halves are white, shape in
// alpha, to be tinted; the jigsaw halves and the portal marks carry their colours.
//
// Mesh names: "boxRound 1" (the box), "Guzik Cube" (the button body, its X axis out of the face),
// "trr" (the corner button's wedge), "cube" (sharp edges), "quad" (for sprites), "Cylinder",
// "Sphere" (radius 0.5; the ends of connection lines).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/art/ArtFont.h"
#include "platform/render/Image.h"
#include "platform/render/MeshData.h"
#include "platform/render/RenderAssets.h"

// The renderers draw from it: the app hands one to them.
class ArtLibrary : public engine::RenderAssets {
 public:
  // Steps in a quarter round of a box's rounded edge. A renderer that draws on the CPU pays for
  // every triangle, and at 1080p three steps move an outline by under a third of a pixel.
  static constexpr int kArcSegments = 6;
  static constexpr int kSoftwareArcSegments = 3;

  // spriteSize: pixels across every sprite, a power of two from 16 to 4096; arcSegments: steps in
  // a quarter round of the rounded meshes, 1 to 16.
  explicit ArtLibrary(int spriteSize = 256, int arcSegments = kArcSegments);
  ~ArtLibrary() override;
  ArtLibrary(const ArtLibrary&) = delete;
  ArtLibrary& operator=(const ArtLibrary&) = delete;

  int SpriteSize() const { return spriteSize_; }

  // The sprite of that name, drawn on first request and kept; nullptr for a name the game does
  // not know (the caller shows nothing or its own fallback), and for digits when no font loads.
  // The pointer stays valid as long as the library.
  const engine::Image* Sprite(const std::string& name) override;
  // The mesh of that name, built on first request and kept; nullptr for an unknown name.
  const engine::MeshData* Mesh(const std::string& name) override;
  // The one typeface of the game, for every font name (loaded on first call); empty when no
  // font loads.
  std::string FontFile(const std::string& name) override;

  // Every sprite name without a number in it, and the numbered ones the shipped features use
  // (order marks 1..12, jigsaw halves), for drawing everything up front.
  static std::vector<std::string> CommonSpriteNames();
  static std::vector<std::string> MeshNames();

  // Whether digits can be drawn (the font loaded); loads it on first call.
  bool HasFont();

 private:
  std::unique_ptr<engine::Image> Paint(const std::string& name);
  const art::ArtFont& Font();

  int spriteSize_;
  int arcSegments_;
  art::ArtFont font_;
  bool fontTried_ = false;
  std::map<std::string, std::unique_ptr<engine::Image>> sprites_;
  std::map<std::string, std::unique_ptr<engine::MeshData>> meshes_;
};
