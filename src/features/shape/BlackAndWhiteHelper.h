// Colour codes of black-and-white groups: -1 any colour, 0 white, 1 black.
#pragma once

class Guzik;

class BlackAndWhiteHelper {
 public:
  // reverse false: the other colour than the button's; true: the button's own colour.
  static int GetBlackOrWhiteFromGuzik(const Guzik* guzik, bool reverse);
  static bool IsBlackAndWhiteOk(const Guzik* guzik, int blackOrWhite);
};
