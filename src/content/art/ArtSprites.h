// The sprite painters of the procedural art. Each returns a square picture of `size` pixels.
// Symbols, marks, digits, icons and glows are white with their shape in alpha, so the renderer
// tints them with the sprite's colour; jigsaw halves and portal marks carry their own colours.
#pragma once

#include <optional>

#include "content/art/ArtFont.h"
#include "platform/render/Image.h"

namespace art {

using engine::Image;

enum class ShapeSymbol { Triangle, Square, Circle, Empty };
enum class OrderMark { Bar, Circle, Push, PushBack };
enum class MathOperator { Plus, Minus, Times, Divide, Equals };
enum class Icon { Menu, SoundOn, SoundOff, MusicOn, MusicOff, Next, Previous, Restart, Undo, Levels, FocusRing };

// Bars and circles count their number in marks up to this; larger numbers and numbers below 1 are
// written in digits beside one mark.
inline constexpr int kMaxCountedMarks = 12;
// Jigsaw types that have their own notch and colour; the rules mark types 0 to 15.
inline constexpr int kJigsawTypes = 16;
// The worlds of a portal level.
inline constexpr int kPortalWorlds = 3;

Image PaintShapeSymbol(int size, ShapeSymbol shape);
// The plate under a button: a rounded square, or the right triangle of the corner button (right
// angle at the bottom left), solid with a soft edge.
Image PaintButtonBase(int size, bool triangle);
// The pressed-state sprite: a plate over the button's top, its middle a deeper shade than its rim.
Image PaintPressedGlow(int size);
// A disc that fades from its centre; the drop shadow.
Image PaintSoftCircle(int size);

// An order marking; `number` is the button's order (none for the plain push and push-back marks).
Image PaintOrderMark(int size, OrderMark kind, std::optional<int> number, const ArtFont& font);
// An integer in digits (a true minus sign for negatives); none when the font is missing.
std::optional<Image> PaintMathNumber(int size, int value, const ArtFont& font);
Image PaintMathOperator(int size, MathOperator op);
// The mark of an inner-cube opener: a cube rising out of an open box.
Image PaintInnerCubeOpener(int size);

// An arrow pointing up (the arrow button's up axis): circle 1 solid, circle 2 outlined; `doubled`
// for a skip of two; `start` adds the disc of a starting arrow at its tail.
Image PaintArrow(int size, int circle, bool doubled, bool start);

// Half 0 or 1 of the jigsaw piece of `type` (0..kJigsawTypes-1). The piece is split by a notched
// cut whose shape and colour belong to the type; each half is centred on its own sprite. Laid over
// half 0, half 1 moved right by JigsawPairOffset() sprite widths completes the piece.
Image PaintJigsawHalf(int size, int type, int half);
float JigsawPairOffset();

Image PaintIcon(int size, Icon icon);

// The mark on a portal's disc for the world (1..kPortalWorlds) it leads to: that many light pips
// in dark rings, in their own colours, filling the picture as the mark fills the disc.
Image PaintPortalMark(int size, int world);

// A round arrow going clockwise about a dot, as the part turns seen looking down onto the
// rotator: one arrow for a quarter turn, two for a half turn.
Image PaintRotatorSymbol(int size, bool halfTurn);

// Connection-line pieces: a half's stroke along the picture's height, the soft glow laid under
// it, and the ring around a terminator's button.
Image PaintLineHalf(int size);
Image PaintLineGlow(int size);
Image PaintLineTerminator(int size);

}  // namespace art
