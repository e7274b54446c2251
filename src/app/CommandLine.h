// What the runner's and the report's option parsers read alike: an option's value, a seed, a
// text file named on the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The argument after args[*i], which moves *i past it; false when there is none.
bool TakeValue(const std::vector<std::string>& args, size_t* i, std::string* out);

// "--seed N" at args[*i]: a non-negative integer, digits only. False with the message in *error.
bool TakeSeed(const std::vector<std::string>& args, size_t* i, uint64_t* out, std::string* error);

// The whole file as it is on disk; false when it cannot be opened.
bool ReadTextFile(const std::string& path, std::string* out);

}  // namespace app
