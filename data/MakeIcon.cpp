// Build-time tool: draws the game's icon and writes it as a PNG for the desktop entry.
//
// usage: cubepress_make_icon OUTPUT.png [SIZE]
#include <cstdio>
#include <cstdlib>

#include "content/art/ArtIcon.h"
#include "platform/render/PngWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [SIZE]\n", argv[0]);
    return 2;
  }
  const int size = argc > 2 ? std::atoi(argv[2]) : 256;
  if (size < 16 || size > 4096) {
    std::fprintf(stderr, "%s: SIZE must be 16..4096\n", argv[0]);
    return 2;
  }
  if (!engine::WritePng(argv[1], art::PaintGameIcon(size))) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
