#include "content/JsonReader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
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

// Builds the document from the parser's events. A callback parser would do this for us, but it
// rescans the parent after every value it keeps, which makes long arrays quadratic.
class Builder {
 public:
  bool null() { return Scalar(Json(nullptr)); }
  bool boolean(bool v) { return Scalar(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return Scalar(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return Scalar(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Scalar(Json(v)); }
  bool string(Json::string_t& v) { return Scalar(Json(std::move(v))); }
  bool binary(Json::binary_t&) { return Fail("", "invalid JSON: binary values are not JSON"); }
  bool start_object(std::size_t) { return Open(Json::object(), false); }
  bool start_array(std::size_t) { return Open(Json::array(), true); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(Json::string_t& k) {
    Frame& f = stack_.back();
    f.inValue = true;
    f.key = k;
    if (!f.keys.insert(k).second) return Fail(PointerOf(stack_), "duplicate key " + Quote(k));
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    const bool syntax = dynamic_cast<const nlohmann::json::parse_error*>(&e) != nullptr;
    return Fail(PointerOf(stack_), std::string(syntax ? "invalid JSON " : "invalid JSON: ") + ParseMessage(e.what()));
  }

  Json root;
  std::string failPointer, failMessage;
  bool failed = false;

 private:
  bool Fail(std::string pointer, std::string message) {
    if (!failed) {
      failed = true;
      failPointer = std::move(pointer);
      failMessage = std::move(message);
    }
    return false;
  }

  // Where the next value goes: the root, the end of an array, or the current key of an object.
  Json* Place(Json value) {
    if (values_.empty()) {
      root = std::move(value);
      return &root;
    }
    Json& parent = *values_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    // Keys are known to be new here; the map's own insert would search it first, which is
    // quadratic in the number of keys.
    Json::object_t& object = parent.get_ref<Json::object_t&>();
    object.Container::emplace_back(stack_.back().key, std::move(value));
    return &object.back().second;
  }

  bool Scalar(Json value) {
    Place(std::move(value));
    if (!stack_.empty() && stack_.back().isArray) ++stack_.back().index;
    if (!stack_.empty()) stack_.back().inValue = false;
    return true;
  }

  bool Open(Json value, bool isArray) {
    if (!stack_.empty() && stack_.back().isArray) {
      ++stack_.back().index;
      stack_.back().inValue = true;
    }
    if (static_cast<int>(stack_.size()) >= kMaxJsonDepth)
      return Fail(PointerOf(stack_), Expected("at most " + std::to_string(kMaxJsonDepth) + " levels of nesting", "more"));
    values_.push_back(Place(std::move(value)));
    Frame f;
    f.isArray = isArray;
    stack_.push_back(std::move(f));
    return true;
  }

  bool Close() {
    if (!stack_.empty()) stack_.pop_back();
    if (!values_.empty()) values_.pop_back();
    if (!stack_.empty()) stack_.back().inValue = false;
    return true;
  }

  std::vector<Frame> stack_;
  // The open containers, outermost first. Only the innermost one grows, so the pointers to
  // the ones around it stay valid.
  std::vector<Json*> values_;
};

}  // namespace

Json ParseJson(std::string_view text, const std::string& file) {
  if (text.size() > kMaxContentFileBytes)
    throw ContentError(file, "", Expected("a file of at most 8 MiB", std::to_string(text.size()) + " bytes"));
  Builder builder;
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true, false);
  if (!ok || builder.failed) throw ContentError(file, builder.failPointer, builder.failMessage);
  return std::move(builder.root);
}

Json ReadJsonFile(const std::string& path) {
  // Opening a FIFO or a device would block or never end: only plain files are read.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw ContentError(path, "", "is not a regular file");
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
