/*
 * Reads the pieces the option parsers share: the value after an option, a decimal seed and a whole
 * text file.
 */
#include "app/CommandLine.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace app {

bool TakeValue(const std::vector<std::string>& args, size_t* i, std::string* out) {
  if (*i + 1 >= args.size()) return false;
  *out = args[++*i];
  return true;
}

bool TakeSeed(const std::vector<std::string>& args, size_t* i, uint64_t* out, std::string* error) {
  std::string v;
  if (!TakeValue(args, i, &v)) {
    *error = "--seed needs a number";
    return false;
  }
  char* end = nullptr;
  // Base 10 keeps a leading zero plain: 010 is ten, not octal eight.
  unsigned long long s = std::strtoull(v.c_str(), &end, 10);
  // strtoull would wrap a minus sign round to a huge seed.
  if (v.empty() || *end != '\0' || v[0] == '-') {
    *error = "--seed needs a non-negative integer, got \"" + v + "\"";
    return false;
  }
  *out = s;
  return true;
}

bool ReadTextFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  // An empty file sets the fail bit of ss, not of in, and still gives an empty string and true.
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

}  // namespace app
