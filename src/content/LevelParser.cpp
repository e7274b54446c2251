/*
 * Turns the JSON of a scene, level or template into a tree of ObjectDesc values, refusing bad
 * input with a ContentError that carries a file and a JSON pointer. ParseScene and ParseTemplate
 * each make one Parser, which walks the objects recursively: a template is copied, overridden,
 * patched with the entry's own keys and then given the shortcuts. Scopes, counted in nextScope,
 * keep the ids of each template copy apart from those of the file and of other copies. References
 * stay as text during the walk, so they may point forward; Validate checks them once the tree is
 * whole.
 */
#include "content/LevelParser.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "content/ContentError.h"
#include "content/EdgeNodes.h"
#include "content/FacePlacement.h"
#include "content/ResourcePath.h"
#include "core/LayersAndTags.h"

namespace content {

namespace {

// CheckKeys refuses any key of an object entry that is not listed here, so a new key needs both an
// entry in this list and the code in Object, Patch or ApplyShortcuts that reads it.
const std::vector<std::string> kObjectKeys = {"name",  "id",   "tag",  "layer", "active", "position",
                                              "rotation", "scale", "components", "children", "prefab", "override",
                                              "box",   "black", "face", "turn",  "mount", "assembly", "edgeNodes",
                                              "comment"};
// The keys that Patch itself reads. Overrides and changes to base objects go through Patch alone,
// so keys such as "id", "prefab" or "face" are refused there instead of being silently ignored.
const std::vector<std::string> kPatchKeys = {"name",  "tag",        "layer",    "active", "position",
                                             "rotation", "scale", "components", "children", "comment"};
// Instance looks this path up like a "prefab" written in the file, so a NameSource without it
// makes each "box" entry fail with an unknown template.
const char* const kBoxTemplate = "Prefabs/Box";
// Components and fields named here are looked up in the registry at run time; a registry that
// lacks them is accepted, and Object and ApplyShortcuts then take another way.
const char* const kAssemblyComponent = "ParScript";
const char* const kBoxComponent = "BoxScript";
const char* const kBoxBlackField = "isBlack";
// The limit is inclusive on both sides. The message in Object spells the number out, so the two
// must change together.
constexpr int kMaxGrid = 1000;

// Plain ASCII ranges, so the result does not depend on the locale. Neither '@' nor '/' is allowed,
// which lets Reference cut an id out of "@id/child" at the first slash.
bool IsIdChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsId(std::string_view s) {
  if (s.empty() || s.size() > 100) return false;
  return std::all_of(s.begin(), s.end(), IsIdChar);
}

// Gives 0 to 15 for a digit of either case and -1 for any other character, which the caller must
// test before doing arithmetic with it.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Accepts exactly '#' with 6 or 8 hex digits and gives nullopt for anything else, leaving the
// error message to the caller.
std::optional<engine::Color> ParseHexColor(const std::string& s) {
  if (s.size() != 7 && s.size() != 9) return std::nullopt;
  if (s[0] != '#') return std::nullopt;
  // Alpha starts at 1, so a colour of six digits is opaque.
  float channel[4] = {0, 0, 0, 1};
  // Each round reads two digits. Length 7 runs i = 0 to 2 and leaves alpha alone; length 9 also
  // runs i = 3, whose last index is 8. "#FF8000" gives 255, 128 and 0, divided by 255.
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return engine::Color(channel[0], channel[1], channel[2], channel[3]);
}

namespace {

std::string KindName(const FieldInfo& f) {
  switch (f.kind) {
    case FieldKind::Bool:
      return "true or false";
    case FieldKind::Int:
      return "an integer";
    case FieldKind::Float:
      return "a number";
    case FieldKind::String:
      return "a string";
    case FieldKind::Enum:
      return "one of the names of the enumeration";
    case FieldKind::Vector:
      return "an array of three numbers";
    case FieldKind::Color:
      return "a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      return "a reference \"@id\" or null";
    case FieldKind::RefList:
      return "an array of references \"@id\"";
    case FieldKind::Resource:
      return std::string("the name of a ") + ResourceKindName(f.resource);
  }
  return "a value";
}

// Every object of a description tree, parents first.
void ForEachObject(ObjectDesc& o, const std::function<void(ObjectDesc&)>& visit) {
  // The visitor runs before the loop over the children starts, so it may add children to the
  // object it is given, as AddEdgeNodes does; those are then visited too. It must not change the
  // child list of an object further up, which is being iterated.
  visit(o);
  for (ObjectDesc& c : o.children) ForEachObject(c, visit);
}

// Moves a copied template's scopes out of the way of the file's own: scope s becomes map(s).
void RemapScopes(ObjectDesc& root, const std::function<int(int)>& map) {
  // Ids and references have to move through the same map: if one kind were left out, the
  // references inside the copy would no longer find their targets in Validate.
  ForEachObject(root, [&](ObjectDesc& o) {
    for (auto& id : o.ids) id.first = map(id.first);
    for (ComponentDesc& c : o.components)
      for (FieldDesc& f : c.fields) {
        // A field holds one alternative of the variant, so at most one of these two tests
        // succeeds; fields without references are left as they are.
        if (auto* r = std::get_if<RefDesc>(&f.value)) r->scope = map(r->scope);
        if (auto* list = std::get_if<std::vector<RefDesc>>(&f.value))
          for (RefDesc& r : *list) r.scope = map(r.scope);
      }
  });
}

// One Parser serves one file: file_ goes into each error and nextScope counts the scopes handed
// out in that file. Apart from that counter, its methods change only the descriptions passed to
// them.
class Parser {
 public:
  // The registry and the name source are kept by reference and must outlive the parser. The
  // ComponentDesc and FieldDesc values it builds also point at types and fields obtained from the
  // registry.
  Parser(std::string file, const ComponentRegistry& registry, NameSource& names)
      : file_(std::move(file)), registry_(registry), names_(names) {}

  int nextScope = 1;  // 0 is the file's own scope

  ObjectDesc Object(const Json& j, const std::string& ptr, int depth);
  void Patch(ObjectDesc& o, const Json& j, const std::string& ptr, int depth);
  void CheckKeys(const Json& j, const std::string& ptr, const std::vector<std::string>& allowed, const char* what);
  // Being [[noreturn]], this lets a switch case or a function that returns a value end with a
  // failure and no dummy return.
  [[noreturn]] void Fail(const std::string& ptr, const std::string& message) const {
    throw ContentError(file_, ptr, message);
  }
  // Returns its argument, so that a check can wrap the expression whose value is used next.
  const Json& ExpectObject(const Json& j, const std::string& ptr, const char* what) const {
    if (!j.is_object()) Fail(ptr, Expected(what, Describe(j)));
    return j;
  }
  const Json& ExpectArray(const Json& j, const std::string& ptr, const char* what) const {
    if (!j.is_array()) Fail(ptr, Expected(what, Describe(j)));
    return j;
  }
  std::string String(const Json& j, const std::string& ptr, const char* what) const {
    if (!j.is_string()) Fail(ptr, Expected(what, Describe(j)));
    return j.get<std::string>();
  }
  bool Bool(const Json& j, const std::string& ptr) const {
    if (!j.is_boolean()) Fail(ptr, Expected("true or false", Describe(j)));
    return j.get<bool>();
  }
  // Converting a double beyond the range of float is undefined, so the range is tested first: 1e39
  // is refused, while 0.1 is merely rounded.
  float Float(const Json& j, const std::string& ptr) const {
    if (!j.is_number()) Fail(ptr, Expected("a number", Describe(j)));
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) Fail(ptr, Expected("a number that fits a float", Describe(j)));
    return static_cast<float>(d);
  }
  // Both bounds are inclusive, and hi must not be negative because it is compared as unsigned. A
  // number written as 3.0 is a float to the JSON library and is refused.
  int Int(const Json& j, const std::string& ptr, long long lo, long long hi, const char* what) const {
    bool ok = j.is_number_integer();
    long long v = 0;
    // The library stores non-negative integers as unsigned. The upper bound is tested before the
    // cast, since 18446744073709551615 would turn into -1 and could pass as in range.
    if (ok && j.is_number_unsigned()) {
      auto u = j.get<unsigned long long>();
      ok = u <= static_cast<unsigned long long>(hi);
      v = static_cast<long long>(u);
    } else if (ok) {
      v = j.get<long long>();
    }
    if (!ok || v < lo || v > hi) Fail(ptr, Expected(what, Describe(j)));
    return static_cast<int>(v);
  }
  engine::Vector3 Vector(const Json& j, const std::string& ptr) const {
    if (!j.is_array() || j.size() != 3) Fail(ptr, Expected("an array of three numbers", Describe(j)));
    // Each element gets its own pointer, so a bad second number in "position" is reported at
    // ".../position/1" and not at the whole array.
    return {Float(j[0], PointerChild(ptr, 0)), Float(j[1], PointerChild(ptr, 1)), Float(j[2], PointerChild(ptr, 2))};
  }
  // Checks only the form of the name; whether such a resource exists is left to Field, or to
  // Instance for a template. A non-empty problem text doubles as the "expected" part of the
  // message.
  std::string ResourceName(const Json& j, const std::string& ptr, const char* what) const {
    std::string s = String(j, ptr, what);
    std::string problem = ResourcePathProblem(s);
    if (!problem.empty()) Fail(ptr, Expected(problem, Describe(j)));
    return s;
  }
  // A slash is refused because override keys and reference paths are split at slashes, so a child
  // with one in its name could never be addressed.
  std::string ObjectName(const Json& j, const std::string& ptr) const {
    std::string s = String(j, ptr, "a name");
    if (s.empty() || s.size() > 200 || s.find('/') != std::string::npos)
      Fail(ptr, Expected("a name of 1 to 200 characters without '/'", Describe(j)));
    return s;
  }
  // The match is exact, case included; the known names also feed the suggestion in the message.
  std::string Listed(const Json& j, const std::string& ptr, const std::vector<std::string>& known, const char* what) const {
    std::string s = String(j, ptr, "a string");
    if (std::find(known.begin(), known.end(), s) == known.end())
      Fail(ptr, std::string("unknown ") + what + " " + Quote(s) + DidYouMean(s, known));
    return s;
  }

  RefDesc Reference(const Json& j, const std::string& ptr) const;
  FieldData Field(const FieldInfo& f, const Json& j, const std::string& ptr) const;
  void Components(ObjectDesc& o, const Json& j, const std::string& ptr);
  void Overrides(ObjectDesc& top, const std::string& templatePath, const Json& j, const std::string& ptr, int depth);
  ObjectDesc Instance(const std::string& path, const std::string& ptr);
  void ApplyShortcuts(ObjectDesc& o, const Json& j, const std::string& ptr);
  void AddEdgeNodes(ObjectDesc& o, const std::string& ptr);
  void SetField(ComponentDesc& c, const FieldInfo& f, FieldData value);
  ComponentDesc& ComponentOf(ObjectDesc& o, const ComponentType& type);

  const std::string& file() const { return file_; }

 private:
  std::string file_;
  const ComponentRegistry& registry_;
  NameSource& names_;
};

// Expects j to be an object already, so callers run ExpectObject first. It stops at the first
// unknown key in file order.
void Parser::CheckKeys(const Json& j, const std::string& ptr, const std::vector<std::string>& allowed, const char* what) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      Fail(PointerChild(ptr, it.key()), std::string("unknown key ") + Quote(it.key()) + " in " + what +
                                            DidYouMean(it.key(), allowed));
}

// Checks the form only. The target may not be parsed yet, so Validate looks it up later, and file
// and pointer are stored here for the error it may have to report then.
RefDesc Parser::Reference(const Json& j, const std::string& ptr) const {
  RefDesc r;
  r.file = file_;
  r.pointer = ptr;
  // A null is a deliberate "no target": Validate skips it, and Field refuses it inside a list.
  if (j.is_null()) {
    r.none = true;
    return r;
  }
  const char* expected = "a reference \"@id\" or \"@id/child/path\"";
  if (!j.is_string()) Fail(ptr, Expected(expected, Describe(j)));
  const std::string& s = j.get_ref<const std::string&>();
  if (s.size() < 2 || s[0] != '@') Fail(ptr, Expected(expected, Describe(j)));
  // "@door/Frame/Knob" has its slash at 5, so the id is the 4 characters from 1, "door", and
  // childPath becomes "Frame/Knob". Without a slash the id is the whole rest and childPath stays
  // empty.
  size_t slash = s.find('/');
  r.id = s.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  if (!IsId(r.id)) Fail(ptr, Expected(expected, Describe(j)));
  if (slash != std::string::npos) {
    r.childPath = s.substr(slash + 1);
    if (r.childPath.empty() || r.childPath.back() == '/' || r.childPath.find("//") != std::string::npos)
      Fail(ptr, Expected(expected, Describe(j)));
  }
  return r;
}

// The C++ type returned picks the alternative held by FieldData. RemapScopes and Validate find
// references by that type, so a reference stored as a plain string would escape both.
FieldData Parser::Field(const FieldInfo& f, const Json& j, const std::string& ptr) const {
  switch (f.kind) {
    case FieldKind::Bool:
      return Bool(j, ptr);
    case FieldKind::Int:
      return Int(j, ptr, INT_MIN, INT_MAX, "an integer");
    case FieldKind::Float:
      return Float(j, ptr);
    case FieldKind::String:
      return String(j, ptr, "a string");
    case FieldKind::Enum: {
      std::vector<std::string> known;
      for (auto& [name, value] : f.enumNames) known.push_back(name);
      std::string s = String(j, ptr, "the name of a value");
      // The file names the value, but the description stores the value paired with that name in
      // the registry's table.
      for (auto& [name, value] : f.enumNames)
        if (name == s) return value;
      Fail(ptr, "unknown value " + Quote(s) + " of field " + Quote(f.name) + DidYouMean(s, known));
    }
    case FieldKind::Vector:
      return Vector(j, ptr);
    case FieldKind::Color: {
      // A value that is not a string and a string that is no colour both fall through to the same
      // message.
      if (j.is_string())
        if (auto c = ParseHexColor(j.get<std::string>())) return *c;
      Fail(ptr, Expected(KindName(f), Describe(j)));
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      return Reference(j, ptr);
    case FieldKind::RefList: {
      ExpectArray(j, ptr, "an array of references \"@id\"");
      std::vector<RefDesc> list;
      for (size_t i = 0; i < j.size(); ++i) {
        // Reference would accept null as "no target", which has no use as a list entry, so it is
        // refused before the call.
        if (j[i].is_null()) Fail(PointerChild(ptr, i), Expected("a reference \"@id\"", "null"));
        list.push_back(Reference(j[i], PointerChild(ptr, i)));
      }
      return list;
    }
    case FieldKind::Resource: {
      std::string name = ResourceName(j, ptr, "a resource name");
      if (!names_.Has(f.resource, name))
        Fail(ptr, std::string("unknown ") + ResourceKindName(f.resource) + " " + Quote(name) +
                      DidYouMean(name, names_.Names(f.resource)));
      return name;
    }
  }
  Fail(ptr, "unsupported field");
}

// Finds the component by exact type, not by a base type, or appends an empty one. The returned
// reference points into o.components, so it must not be kept across another call for the same
// object, which may reallocate the vector.
ComponentDesc& Parser::ComponentOf(ObjectDesc& o, const ComponentType& type) {
  for (ComponentDesc& c : o.components)
    if (c.type == &type) return c;
  o.components.push_back(ComponentDesc{&type, {}});
  return o.components.back();
}

// A field is held at most once per component: a later value replaces the earlier one in place.
// This is how an entry or an override wins over what its template had set.
void Parser::SetField(ComponentDesc& c, const FieldInfo& f, FieldData value) {
  for (FieldDesc& existing : c.fields)
    if (existing.field == &f) {
      existing.value = std::move(value);
      return;
    }
  c.fields.push_back(FieldDesc{&f, std::move(value)});
}

// "components": {"Type": {"field": value}}; a type already on the object (from a template) is changed, a new one added.
void Parser::Components(ObjectDesc& o, const Json& j, const std::string& ptr) {
  // An empty object as the value, as in {"Type": {}}, still adds the component, since ComponentOf
  // runs before the loop over the fields.
  ExpectObject(j, ptr, "an object of components by type name");
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string cptr = PointerChild(ptr, it.key());
    const ComponentType* type = registry_.Find(it.key());
    if (!type) Fail(cptr, "unknown component " + Quote(it.key()) + DidYouMean(it.key(), registry_.Names()));
    ExpectObject(it.value(), cptr, "an object of field values");
    ComponentDesc& c = ComponentOf(o, *type);
    for (auto f = it.value().begin(); f != it.value().end(); ++f) {
      std::string fptr = PointerChild(cptr, f.key());
      const FieldInfo* info = type->FindField(f.key());
      if (!info)
        Fail(fptr, "unknown field " + Quote(f.key()) + " of component " + Quote(type->name()) +
                       DidYouMean(f.key(), type->FieldNames()));
      SetField(c, *info, Field(*info, f.value(), fptr));
    }
  }
}

// The keys an object entry and an override share.
void Parser::Patch(ObjectDesc& o, const Json& j, const std::string& ptr, int depth) {
  // Each key is tested with contains first because operator[] on a const Json requires the key to
  // exist. Keys that are absent leave the template's or base object's value untouched.
  if (j.contains("name")) o.name = ObjectName(j["name"], PointerChild(ptr, "name"));
  if (j.contains("tag")) o.tag = Listed(j["tag"], PointerChild(ptr, "tag"), names_.Tags(), "tag");
  if (j.contains("layer")) o.layer = Listed(j["layer"], PointerChild(ptr, "layer"), names_.Layers(), "layer");
  if (j.contains("active")) o.active = Bool(j["active"], PointerChild(ptr, "active"));
  if (j.contains("position")) o.position = Vector(j["position"], PointerChild(ptr, "position"));
  // The file gives Euler angles, while the description holds a quaternion. ApplyShortcuts may
  // replace it later, but not when the entry itself has "rotation" together with a shortcut that
  // sets it.
  if (j.contains("rotation")) o.rotation = engine::Quaternion::Euler(Vector(j["rotation"], PointerChild(ptr, "rotation")));
  if (j.contains("scale")) o.scale = Vector(j["scale"], PointerChild(ptr, "scale"));
  if (j.contains("components")) Components(o, j["components"], PointerChild(ptr, "components"));
  // The text is thrown away; the call is there to refuse a comment that is not a string.
  if (j.contains("comment")) String(j["comment"], PointerChild(ptr, "comment"), "a string");
  if (j.contains("children")) {
    std::string cptr = PointerChild(ptr, "children");
    const Json& children = ExpectArray(j["children"], cptr, "an array of objects");
    // New children are appended after those already there, so patching a template instance or a
    // base object adds to its children and cannot remove any.
    for (size_t i = 0; i < children.size(); ++i) o.children.push_back(Object(children[i], PointerChild(cptr, i), depth + 1));
  }
}

// Gives a copy of the template that the caller may change freely, leaving the shared TemplateDesc
// as it is for the next instance.
ObjectDesc Parser::Instance(const std::string& path, const std::string& ptr) {
  const TemplateDesc* t = names_.Template(path, file_, ptr);
  if (!t) Fail(ptr, "unknown template " + Quote(path) + DidYouMean(path, names_.TemplatePaths()));
  ObjectDesc copy = t->root;
  // The template's scopes, 0 to scopeCount - 1, move to the next free block. With nextScope 1 and
  // a scopeCount of 2, scopes 0 and 1 become 1 and 2 and nextScope becomes 3. This must happen
  // before overrides and patches: their references belong to the current file and would otherwise
  // be shifted too.
  int offset = nextScope;
  RemapScopes(copy, [offset](int s) { return s + offset; });
  nextScope += t->scopeCount;
  return copy;
}

// "override": {"Child/Path": {patch}} changes objects inside a template instance.
void Parser::Overrides(ObjectDesc& top, const std::string& templatePath, const Json& j, const std::string& ptr,
                       int depth) {
  ExpectObject(j, ptr, "an object of changes by child path");
  // Changes are applied in file order and each path is walked afresh from the top. After a change
  // that renames a child, later keys must use the new name.
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string optr = PointerChild(ptr, it.key());
    const std::string& path = it.key();
    ObjectDesc* target = &top;
    size_t start = 0;
    // "A/B" has length 3: the first round takes "A" and sets start to 2, the second takes "B" and
    // sets start to 4, which ends the loop. The walk begins among the children of top, so top
    // itself is changed by the entry's own keys and not by a path.
    while (start <= path.size()) {
      size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      std::string segment = path.substr(start, end - start);
      ObjectDesc* next = nullptr;
      std::vector<std::string> names;
      for (ObjectDesc& c : target->children) {
        names.push_back(c.name);
        // Among children of the same name the first one wins; the others cannot be reached by a
        // path.
        if (!next && c.name == segment) next = &c;
      }
      if (!next)
        Fail(optr, "template " + Quote(templatePath) + " has no child " + Quote(segment) + " under " +
                       Quote(target->name) + DidYouMean(segment, names));
      target = next;
      start = end + 1;
    }
    ExpectObject(it.value(), optr, "an object of changes");
    CheckKeys(it.value(), optr, kPatchKeys, "an override");
    Patch(*target, it.value(), optr, depth + 1);
  }
}

// Must run after Patch, because it reads the position that Patch stored and replaces the rotation.
// Combinations in which one key would silently cancel another are refused here.
void Parser::ApplyShortcuts(ObjectDesc& o, const Json& j, const std::string& ptr) {
  bool hasFace = j.contains("face");
  if (j.contains("turn") && !hasFace) Fail(PointerChild(ptr, "turn"), "\"turn\" needs \"face\"");
  if (j.contains("mount") && !hasFace) Fail(PointerChild(ptr, "mount"), "\"mount\" needs \"face\"");
  if (hasFace) {
    if (j.contains("rotation"))
      Fail(PointerChild(ptr, "rotation"), "\"face\" sets the rotation; use \"turn\" to turn within the face");
    // The mere presence of "assembly" is refused on a face, even when it is false.
    if (j.contains("assembly")) Fail(PointerChild(ptr, "assembly"), "an object on a face cannot be an assembly root");
    std::string fptr = PointerChild(ptr, "face");
    std::string name = String(j["face"], fptr, "a face name");
    const Face* face = FindFace(name);
    if (!face) Fail(fptr, "unknown face " + Quote(name) + DidYouMean(name, FaceNames()));
    int turn = 0;
    if (j.contains("turn")) {
      std::string tptr = PointerChild(ptr, "turn");
      // The range check lets values such as 45 through, so the remainder is tested as well: 45 %
      // 90 is 45 and fails, 180 passes. A full turn of 360 is out of range and must be written as
      // 0.
      turn = Int(j["turn"], tptr, 0, 270, "a turn of 0, 90, 180 or 270");
      if (turn % 90 != 0) Fail(tptr, Expected("a turn of 0, 90, 180 or 270", Describe(j["turn"])));
    }
    FaceMount mount = FaceMount::Right;
    if (j.contains("mount")) {
      std::string mptr = PointerChild(ptr, "mount");
      std::string mountName = String(j["mount"], mptr, "a mount name");
      auto found = FindFaceMount(mountName);
      if (!found) Fail(mptr, "unknown mount " + Quote(mountName) + DidYouMean(mountName, FaceMountNames()));
      mount = *found;
    }
    // The object's own position is an offset from the centre of the face.
    o.position = face->normal * 0.5f + o.position;
    // Replaces whatever rotation a template brought along. The position above is added to: with a
    // normal of (0, 1, 0), an offset of (0.2, 0, 0) ends up at (0.2, 0.5, 0).
    o.rotation = FaceRotation(*face, turn, mount);
  }
  if (j.contains("assembly")) {
    std::string aptr = PointerChild(ptr, "assembly");
    // A false value does nothing, and "rotation" may then stand beside it.
    if (Bool(j["assembly"], aptr)) {
      if (j.contains("rotation"))
        Fail(PointerChild(ptr, "rotation"), "\"assembly\" sets the rotation; turn a child instead");
      o.rotation = AssemblyRotation();
      // The component is added without fields unless the object already has it, in which case its
      // values are kept.
      if (const ComponentType* par = registry_.Find(kAssemblyComponent)) ComponentOf(o, *par);
    }
  }
}

// Every box in the tree gets its twelve edge nodes once, however many flags cover it.
void Parser::AddEdgeNodes(ObjectDesc& top, const std::string& ptr) {
  // The nodes are made once and copied into each box that needs them; eptr, the place of the flag,
  // is what they are made with.
  std::vector<ObjectDesc> nodes = MakeEdgeNodes(registry_, file_, ptr);
  ForEachObject(top, [&](ObjectDesc& o) {
    // This return ends the visit of one object only; the walk still goes on into its children, so
    // boxes below a plain group are reached.
    if (o.tag != LayersAndTags::Tag::BOX) return;
    // One child with the node tag and the first node's name marks a box as done. Children are
    // parsed before their parent's flag is handled, so a flag on a child box has already run when
    // the parent's flag covers it again.
    for (const ObjectDesc& c : o.children)
      if (c.tag == LayersAndTags::Tag::EDGE_DETECTOR_NODE && c.name == nodes.front().name) return;
    o.children.insert(o.children.end(), nodes.begin(), nodes.end());
  });
}

// The order of steps matters: Instance replaces the whole of o and so comes first, and the edge
// nodes come last so that they reach boxes from the template, from overrides and from "children"
// alike. Depth is 1 for a top object and grows by one for each level of "children".
ObjectDesc Parser::Object(const Json& j, const std::string& ptr, int depth) {
  ExpectObject(j, ptr, "an object");
  CheckKeys(j, ptr, kObjectKeys, "an object");
  if (depth > kMaxJsonDepth) Fail(ptr, Expected("objects nested at most " + std::to_string(kMaxJsonDepth) + " deep", "more"));
  bool isBox = j.contains("box");
  bool isPrefab = j.contains("prefab");
  if (isBox && isPrefab) Fail(PointerChild(ptr, "box"), "\"box\" cannot be combined with \"prefab\"");
  if (isBox && j.contains("position"))
    Fail(PointerChild(ptr, "position"), "a box's position is its grid position in \"box\"");
  if (j.contains("override") && !isPrefab) Fail(PointerChild(ptr, "override"), "\"override\" needs \"prefab\"");
  if (j.contains("black") && !isBox) Fail(PointerChild(ptr, "black"), "\"black\" needs \"box\"");

  ObjectDesc o;
  std::string templatePath;
  if (isBox) {
    std::string bptr = PointerChild(ptr, "box");
    const Json& b = j["box"];
    if (!b.is_array() || b.size() != 3) Fail(bptr, Expected("a grid position [x, y, z] of integers", Describe(b)));
    int grid[3];
    // The coordinates are read as integers, so 1.5 is refused instead of rounded. Within the limit
    // each one converts to float exactly.
    for (size_t i = 0; i < 3; ++i)
      grid[i] = Int(b[i], PointerChild(bptr, i), -kMaxGrid, kMaxGrid, "an integer grid coordinate from -1000 to 1000");
    o = Instance(kBoxTemplate, bptr);
    o.position = {static_cast<float>(grid[0]), static_cast<float>(grid[1]), static_cast<float>(grid[2])};
  } else if (isPrefab) {
    std::string pptr = PointerChild(ptr, "prefab");
    templatePath = ResourceName(j["prefab"], pptr, "a template path");
    o = Instance(templatePath, pptr);
  }
  // Set after the copy, which carried the template's own place. Errors about this object now point
  // at the entry, while its inner objects keep the place in the template file.
  o.file = file_;
  o.pointer = ptr;
  if (j.contains("id")) {
    std::string iptr = PointerChild(ptr, "id");
    std::string id = String(j["id"], iptr, "an id");
    if (!IsId(id)) Fail(iptr, Expected("an id of letters, digits, '_' and '-'", Describe(j["id"])));
    // Ids are added, not replaced: a template's root may already have one in its own scope, by
    // which the template's inner references find it. The new id belongs to scope 0, the file's
    // own.
    o.ids.emplace_back(0, id);
  }
  // A template's inside is changed before the entry's own children are added.
  if (j.contains("override")) Overrides(o, templatePath, j["override"], PointerChild(ptr, "override"), depth);
  Patch(o, j, ptr, depth);
  // Comes after Patch, so "black" wins over the same field set under "components".
  if (j.contains("black")) {
    bool black = Bool(j["black"], PointerChild(ptr, "black"));
    const ComponentType* box = registry_.Find(kBoxComponent);
    const FieldInfo* field = box ? box->FindField(kBoxBlackField) : nullptr;
    // Without the component type, or without a Bool field of that name, the flag is kept on the
    // object description itself.
    if (field && field->kind == FieldKind::Bool)
      SetField(ComponentOf(o, *box), *field, black);
    else
      o.black = black;
  }
  ApplyShortcuts(o, j, ptr);
  if (j.contains("edgeNodes")) {
    std::string eptr = PointerChild(ptr, "edgeNodes");
    if (Bool(j["edgeNodes"], eptr)) AddEdgeNodes(o, eptr);
  }
  return o;
}

// After the whole tree is known: ids are unique in their scope and every reference resolves.
void Validate(std::vector<ObjectDesc>& roots) {
  // Keyed by scope and id together, so two instances of a template can both contain "door", say as
  // (1, "door") and (2, "door"). The pointers stay good because nothing here adds or moves
  // objects.
  std::map<std::pair<int, std::string>, ObjectDesc*> ids;
  // Managers are found through the first of their kind; a second one would be silently ignored.
  std::map<const ComponentType*, ObjectDesc*> managers;
  for (ObjectDesc& root : roots)
    ForEachObject(root, [&](ObjectDesc& o) {
      for (const ComponentDesc& c : o.components) {
        // The count covers the whole tree, with objects that came from templates and from the
        // base, not just those written in this file.
        if (!c.type->onePerScene()) continue;
        // emplace leaves an existing entry alone, so after a clash the iterator still gives the
        // first holder, which the message names. Its file is added only when it differs from that
        // of the second.
        auto [it, fresh] = managers.emplace(c.type, &o);
        if (!fresh)
          throw ContentError(o.file, PointerChild(PointerChild(o.pointer, "components"), c.type->name()),
                             "a second " + c.type->name() + " (the first is on " + Quote(it->second->name) + " at " +
                                 (it->second->file == o.file ? "" : it->second->file + ": ") +
                                 (it->second->pointer.empty() ? "the top" : it->second->pointer) +
                                 "); a scene holds one");
      }
      for (auto& id : o.ids) {
        auto [it, fresh] = ids.emplace(id, &o);
        if (!fresh)
          throw ContentError(o.file, PointerChild(o.pointer, "id"),
                             "duplicate id " + Quote(id.second) + " (first used by the object at " +
                                 (it->second->file == o.file ? "" : it->second->file + ": ") +
                                 (it->second->pointer.empty() ? "the top" : it->second->pointer) + ")");
      }
    });

  // Only checks: the reference stays as text and no target is stored. It runs after the first walk
  // has gathered every id, which is what allows references to objects further down.
  auto resolve = [&](const RefDesc& r, const FieldInfo& f) {
    if (r.none) return;
    auto it = ids.find({r.scope, r.id});
    if (it == ids.end()) {
      std::vector<std::string> known;
      // Suggestions come from the reference's own scope alone, since an id in another scope could
      // not be reached from it.
      for (auto& [key, object] : ids)
        if (key.first == r.scope) known.push_back(key.second);
      throw ContentError(r.file, r.pointer, "no object has the id " + Quote(r.id) + DidYouMean(r.id, known));
    }
    ObjectDesc* target = it->second;
    if (!r.childPath.empty()) {
      size_t start = 0;
      // Walks the path segment by segment from the object with the id, the first child of a
      // matching name winning, as in Overrides.
      while (start <= r.childPath.size()) {
        size_t end = r.childPath.find('/', start);
        if (end == std::string::npos) end = r.childPath.size();
        std::string segment = r.childPath.substr(start, end - start);
        ObjectDesc* next = nullptr;
        for (ObjectDesc& c : target->children)
          if (c.name == segment) {
            next = &c;
            break;
          }
        if (!next)
          throw ContentError(r.file, r.pointer,
                             "object " + Quote("@" + r.id) + " has no child " + Quote(segment) + " under " +
                                 Quote(target->name));
        target = next;
        start = end + 1;
      }
    }
    // A field without this requirement takes any object. Otherwise one component that passes Is is
    // enough, and the message lists what the target has instead.
    if (f.accepts) {
      std::vector<std::string> has;
      for (const ComponentDesc& c : target->components) {
        if (c.type->Is(f.accepts)) return;
        has.push_back(c.type->name());
      }
      std::string found = has.empty() ? "none" : "";
      for (size_t i = 0; i < has.size(); ++i) found += (i ? ", " : "") + has[i];
      throw ContentError(r.file, r.pointer,
                         Expected("a reference to an object with a component that field " + Quote(f.name) + " accepts",
                                  Quote("@" + r.id + (r.childPath.empty() ? "" : "/" + r.childPath)) +
                                      " with components: " + found));
    }
  };
  for (ObjectDesc& root : roots)
    ForEachObject(root, [&](ObjectDesc& o) {
      for (ComponentDesc& c : o.components)
        for (FieldDesc& f : c.fields) {
          if (auto* r = std::get_if<RefDesc>(&f.value)) resolve(*r, *f.field);
          if (auto* list = std::get_if<std::vector<RefDesc>>(&f.value))
            for (RefDesc& r : *list) resolve(r, *f.field);
        }
    });
}

}  // namespace

const char* ResourceKindName(ResourceKind kind) {
  switch (kind) {
    case ResourceKind::Mesh:
      return "mesh";
    case ResourceKind::Sprite:
      return "sprite";
    case ResourceKind::Material:
      return "material";
    case ResourceKind::Template:
      return "template";
  }
  return "resource";
}

// The result is complete and validated, or a ContentError is thrown. The base is copied, so
// changes made by this level do not reach the SceneDesc passed in; base may be null, and is
// ignored for other kinds of scene.
SceneDesc ParseScene(const Json& doc, const std::string& file, SceneKind kind, const ComponentRegistry& registry,
                     NameSource& names, const SceneDesc* base) {
  Parser p(file, registry, names);
  p.ExpectObject(doc, "", "a JSON object at the top");
  std::vector<std::string> keys = {"objects", "comment"};
  // Other kinds of scene file have no base to change, so there the key is refused as unknown.
  if (kind == SceneKind::Level) keys.push_back("base");
  p.CheckKeys(doc, "", keys, kind == SceneKind::Level ? "a level" : "this scene file");
  if (!doc.contains("objects")) p.Fail("", "missing key \"objects\" (an array of objects)");
  if (doc.contains("comment")) p.String(doc["comment"], "/comment", "a string");

  SceneDesc scene;
  scene.file = file;
  if (kind == SceneKind::Level && base) {
    // The base shares the level's own scope, so the level can refer to its objects.
    int offset = p.nextScope - 1;
    // Scope 0 stays 0, so an id that a level shares with a base object is reported as a duplicate.
    // The parser is fresh here, which makes offset 0: a base with a scopeCount of 4 keeps its
    // scopes 1 to 3, and nextScope becomes 4.
    for (const ObjectDesc& r : base->roots) {
      scene.roots.push_back(r);
      RemapScopes(scene.roots.back(), [offset](int s) { return s == 0 ? 0 : s + offset; });
    }
    p.nextScope += base->scopeCount - 1;
  }
  // Runs before the level's own objects are added, so a name here can only match an object of the
  // base. With no base the list is empty and any name fails.
  if (doc.contains("base")) {
    const Json& changes = p.ExpectObject(doc["base"], "/base", "an object of changes by base object name");
    for (auto it = changes.begin(); it != changes.end(); ++it) {
      std::string ptr = PointerChild("/base", it.key());
      ObjectDesc* target = nullptr;
      std::vector<std::string> known;
      for (ObjectDesc& r : scene.roots) {
        known.push_back(r.name);
        // The pointer into scene.roots stays valid during the change because Patch adds to the
        // target's children and not to the roots.
        if (!target && r.name == it.key()) target = &r;
      }
      if (!target) p.Fail(ptr, "the level base has no object " + Quote(it.key()) + DidYouMean(it.key(), known));
      p.ExpectObject(it.value(), ptr, "an object of changes");
      p.CheckKeys(it.value(), ptr, kPatchKeys, "a change of a base object");
      p.Patch(*target, it.value(), ptr, 1);
    }
  }
  const Json& objects = p.ExpectArray(doc["objects"], "/objects", "an array of objects");
  for (size_t i = 0; i < objects.size(); ++i) scene.roots.push_back(p.Object(objects[i], PointerChild("/objects", i), 1));
  Validate(scene.roots);
  // Counts scope 0 too, so it is both the number of scopes used and the first free one. Whoever
  // copies these objects relies on it to keep the next block clear.
  scene.scopeCount = p.nextScope;
  return scene;
}

// A template is checked by itself, so its references must resolve inside it. They are checked
// again, under their new scopes, in each file that uses a copy.
TemplateDesc ParseTemplate(const Json& doc, const std::string& file, const std::string& path,
                           const ComponentRegistry& registry, NameSource& names) {
  Parser p(file, registry, names);
  TemplateDesc t;
  t.path = path;
  t.file = file;
  t.root = p.Object(doc, "", 1);
  std::vector<ObjectDesc> roots;
  // Validate takes a list of roots, so the single root is moved into one and back out afterwards.
  roots.push_back(std::move(t.root));
  Validate(roots);
  t.root = std::move(roots.front());
  t.scopeCount = p.nextScope;
  return t;
}

}  // namespace content
