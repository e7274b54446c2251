#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  std::printf("cubepress: engine core only; the headless runner and the window game are not built yet\n");
  return 0;
}
