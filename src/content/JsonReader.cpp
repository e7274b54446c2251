#include "content/JsonReader.h"

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "content/ContentError.h"

namespace content {

namespace {

// Where the parser is, kept from the parse events, so that a syntax error can name a pointer.
struct Frame {
  bool isArray = false;
  long index = -1;
  bool inValue = false;  // inside the value of key, or of element index
  std::string key;
  std::set<std::string> keys;
};

std::string PointerOf(const std::vector<Frame>& stack) {
  std::string p;
  for (const Frame& f : stack) {
    if (!f.inValue) break;
    p = f.isArray ? PointerChild(p, static_cast<size_t>(f.index)) : PointerChild(p, f.key);
  }
  return p;
}

// nlohmann's message without its id: "at line 3, column 7: syntax error ...".
std::string ParseMessage(const std::string& what) {
  size_t at = what.find("] ");
  std::string m = at == std::string::npos ? what : what.substr(at + 2);
  if (m.rfind("parse error ", 0) == 0) m = m.substr(12);
  return m;
}

struct StopParse {
  std::string pointer;
  std::string message;
};

}  // namespace

Json ParseJson(std::string_view text, const std::string& file) {
  if (text.size() > kMaxContentFileBytes)
    throw ContentError(file, "", Expected("a file of at most 8 MiB", std::to_string(text.size()) + " bytes"));
  std::vector<Frame> stack;
  auto enter = [&](bool isArray) {
    if (!stack.empty() && stack.back().isArray) {
      ++stack.back().index;
      stack.back().inValue = true;
    }
    if (static_cast<int>(stack.size()) >= kMaxJsonDepth)
      throw StopParse{PointerOf(stack), Expected("at most " + std::to_string(kMaxJsonDepth) + " levels of nesting", "more")};
    Frame f;
    f.isArray = isArray;
    stack.push_back(std::move(f));
  };
  Json::parser_callback_t callback = [&](int, nlohmann::json::parse_event_t event, Json& parsed) {
    using E = nlohmann::json::parse_event_t;
    switch (event) {
      case E::object_start:
        enter(false);
        break;
      case E::array_start:
        enter(true);
        break;
      case E::object_end:
      case E::array_end:
        if (!stack.empty()) stack.pop_back();
        if (!stack.empty()) stack.back().inValue = false;
        break;
      case E::key: {
        Frame& f = stack.back();
        std::string k = parsed.get<std::string>();
        f.inValue = true;
        f.key = k;
        if (!f.keys.insert(k).second) throw StopParse{PointerOf(stack), "duplicate key " + Quote(k)};
        break;
      }
      case E::value:
        if (!stack.empty() && stack.back().isArray) ++stack.back().index;
        if (!stack.empty()) stack.back().inValue = false;
        break;
    }
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), callback, true, false);
  } catch (const StopParse& stop) {
    throw ContentError(file, stop.pointer, stop.message);
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError(file, PointerOf(stack), "invalid JSON " + ParseMessage(e.what()));
  } catch (const nlohmann::json::exception& e) {
    throw ContentError(file, PointerOf(stack), "invalid JSON: " + ParseMessage(e.what()));
  }
}

Json ReadJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path, "", "cannot be read");
  std::string text;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxContentFileBytes)
      throw ContentError(path, "", Expected("a file of at most 8 MiB", "a larger one"));
  }
  if (in.bad()) throw ContentError(path, "", "cannot be read");
  return ParseJson(text, path);
}

std::string Describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "the number " + v.dump();
    case Json::value_t::string:
      return "the string " + Quote(v.get_ref<const std::string&>());
    case Json::value_t::array:
      return "an array of " + std::to_string(v.size()) + (v.size() == 1 ? " item" : " items");
    case Json::value_t::object:
      return "an object";
    default:
      return "a value of another kind";
  }
}

}  // namespace content
