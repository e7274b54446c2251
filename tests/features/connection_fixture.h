// Line pieces built in code, lying in the plane z = 0 with their up towards the camera (-Z), so
// that a plan can put ends exactly where a case needs them. The pieces carry the same parts as
// the shipped templates; the glowing cylinder comes from the real "Prefabs/CylinderGlow".
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/ContentLoader.h"
#include "content/FacePlacement.h"
#include "core/LayersAndTags.h"
#include "features/connection/ConnectionLine.h"
#include "features/connection/ConnectionLineNode.h"
#include "features/connection/ConnectionLinePodkladka.h"
#include "features/connection/ConnectionLineVisibilityCheck.h"
#include "features/connection/CylinderGlowScript.h"
#include "features/connection/CylinderScript.h"
#include "features/connection/FeatureConnectionsLineManager.h"
#include "features/connection/LineHalfGlowScript.h"
#include "features/connection/LineHalfScript.h"
#include "features/connection/SphereOutScript.h"
#include "input/Guzik.h"
#include "input/GuzikTouchBlock.h"
#include "level/Camera_Manager.h"
#include "platform/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace linetest {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Tag = LayersAndTags::Tag;

constexpr float kFrame = 1.0f / 60.0f;

// Directions in the plane, as the camera sees them: N is world +Y, E is world +X.
enum class Dir { N = 0, E = 90, S = 180, W = 270 };

inline Vector3 Offset(Dir d) {
  switch (d) {
    case Dir::N: return {0, 0.5f, 0};
    case Dir::E: return {0.5f, 0, 0};
    case Dir::S: return {0, -0.5f, 0};
    case Dir::W: return {-0.5f, 0, 0};
  }
  return {};
}

// Up towards the camera: the piece's +Y is world -Z, its +Z world +Y, its +X world +X.
inline Quaternion FacingCamera() { return Quaternion::Euler(-90, 0, 0); }

struct PiecePlan {
  std::string name;
  Vector3 at;
  std::vector<Dir> ends;
  bool terminator = false;
  bool rotable = true;
  bool button = false;  // a button with a touch block under the piece (terminators)
  Quaternion rotation = FacingCamera();
};

struct LinePlan {
  std::vector<PiecePlan> pieces;
  bool manager = true;
  // Node colliders are attached in this order of (piece, end) when given, else piece by piece;
  // their creation order is the order overlap queries return them in.
  std::vector<std::pair<int, int>> colliderOrder;
};

inline LinePlan Lines(std::vector<PiecePlan> pieces) {
  LinePlan plan;
  plan.pieces = std::move(pieces);
  return plan;
}

struct BuiltPiece {
  GameObject* piece = nullptr;
  std::vector<GameObject*> nodes;
};

// One piece: pad, trigger volume, halves with body, sphere, glow sprite and end.
inline BuiltPiece BuildPiece(engine::Scene& s, const PiecePlan& p, bool nodeColliders) {
  BuiltPiece out;
  GameObject& piece = s.CreateObject(p.name);
  piece.SetTag(Tag::CONNECTION_LINE);
  piece.transform().SetPosition(p.at);
  piece.transform().SetRotation(p.rotation);
  engine::BoxColliderDef tap;
  tap.center = {0, 0.05f, 0};
  tap.size = {0.9f, 0.1f, 0.9f};
  piece.AddComponent<engine::BoxCollider>(tap);
  auto& line = piece.AddComponent<ConnectionLine>();
  line.isTerminator = p.terminator;
  line.isRotable = p.rotable;
  out.piece = &piece;

  GameObject& pad = s.CreateObject("Podkladka", &piece.transform());
  pad.AddComponent<ConnectionLinePodkladka>();
  GameObject& volume = s.CreateObject("VisibilityCheck", &piece.transform());
  volume.SetTag(Tag::CONNECTION_LINE_VISIBILITY_CHECK);
  engine::BoxColliderDef cover;
  cover.center = {0, 0.35f, 0};
  cover.size = {0.8f, 0.4f, 0.8f};
  cover.isTrigger = true;
  volume.AddComponent<engine::BoxCollider>(cover);
  volume.AddComponent<ConnectionLineVisibilityCheck>();

  GameObject& halves = s.CreateObject("Halves", &piece.transform());
  for (size_t i = 0; i < p.ends.size(); ++i) {
    GameObject& half = s.CreateObject("Half " + std::to_string(i), &halves.transform());
    half.transform().SetLocalRotation(Quaternion::Euler(90, static_cast<float>(p.ends[i]), 0));
    half.AddComponent<engine::SpriteRenderer>("line_half");
    half.AddComponent<LineHalfScript>();
    GameObject& body = s.CreateObject("Cylinder", &half.transform());
    body.transform().SetLocalPosition({0, 0.25f, 0});
    body.AddComponent<CylinderScript>();
    GameObject& sphere = s.CreateObject("Sphere", &half.transform());
    sphere.transform().SetLocalPosition({0, 0.5f, 0});
    sphere.AddComponent<SphereOutScript>();
    GameObject& glow = s.CreateObject("Glow", &half.transform());
    glow.AddComponent<engine::SpriteRenderer>("line_glow");
    glow.AddComponent<LineHalfGlowScript>();
    GameObject& node = s.CreateObject("Node", &half.transform());
    node.SetTag(Tag::CONNECTION_LINE_NODE);
    node.SetLayer(LayersAndTags::Layer::CONNECTION_LINE_NODE);
    node.transform().SetLocalPosition({0, 0.5f, 0});
    if (nodeColliders) node.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{{}, {0.1f, 0.1f, 0.1f}});
    node.AddComponent<ConnectionLineNode>();
    out.nodes.push_back(&node);
  }
  return out;
}

// A button turned like the piece (its X out of the plane towards the camera) with its block.
inline void BuildButton(engine::Scene& s, const PiecePlan& p) {
  GameObject& button = s.CreateObject(p.name + " Button");
  button.transform().SetPosition(p.at);
  button.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  button.transform().SetLocalScale({0.35f, 0.5f, 0.5f});
  button.AddComponent<engine::BoxCollider>();
  button.AddComponent<Guzik>();
  GameObject& block = s.CreateObject("TouchBlock", &button.transform());
  block.AddComponent<GuzikTouchBlock>();
}

inline void BuildLines(engine::Scene& s, const LinePlan& plan) {
  GameObject& cam = s.CreateObject("Main Camera");
  cam.SetTag("Cam_1");
  cam.transform().SetPosition({0, 0, -20});
  cam.AddComponent<engine::Camera>();
  cam.AddComponent<Camera_Manager>();
  if (plan.manager) s.CreateObject("FeatureConnectionsLineManager").AddComponent<FeatureConnectionsLineManager>();
  const bool ordered = !plan.colliderOrder.empty();
  std::vector<BuiltPiece> built;
  for (const PiecePlan& p : plan.pieces) {
    if (p.button) BuildButton(s, p);
    built.push_back(BuildPiece(s, p, !ordered));
  }
  for (auto [piece, end] : plan.colliderOrder)
    built.at(static_cast<size_t>(piece))
        .nodes.at(static_cast<size_t>(end))
        ->AddComponent<engine::BoxCollider>(engine::BoxColliderDef{{}, {0.1f, 0.1f, 0.1f}});
}

class LineFixture : public ::testing::Test {
 protected:
  engine::Engine e;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(content::LoadAssets(e, content::DefaultAssetRoot(), &error)) << error;
    e.trace().SetRecording(true);
  }

  // Builds the plan as the level scene and runs the frame of its before-first-frame steps.
  void Load(const LinePlan& plan) {
    e.SetBuild({{"lines", [plan](engine::Scene& s, std::string&) {
                   BuildLines(s, plan);
                   return true;
                 }}});
    ASSERT_TRUE(e.LoadSceneImmediately(0));
    Frame();
    e.trace().ClearRecorded();
  }

  void Frame() { e.Frame(kFrame); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void RunSeconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

  FeatureConnectionsLineManager& Manager() { return *FeatureConnectionsLineManager::Get(); }
  void Pass() { Manager().UpdateNodeConnections(); }

  GameObject& Object(const std::string& name) {
    for (GameObject* o : e.activeScene().ObjectsInHierarchyOrder())
      if (o->name() == name) return *o;
    ADD_FAILURE() << "no object " << name;
    return *e.activeScene().ObjectsInHierarchyOrder().front();
  }
  ConnectionLine& Piece(const std::string& name) { return *Object(name).GetComponent<ConnectionLine>(); }
  ConnectionLineNode& End(const std::string& piece, int index) { return *Piece(piece).nodes.at(static_cast<size_t>(index)); }
  GuzikTouchBlock& Block(const std::string& piece) {
    return *Object(piece + " Button").GetComponentInChildren<GuzikTouchBlock>();
  }

  // Every glow of the piece at full strength, or every one transparent; anything between is neither.
  bool Glowing(const std::string& name) { return GlowAlphas(name, true); }
  bool Dark(const std::string& name) { return GlowAlphas(name, false); }
  bool GlowAlphas(const std::string& name, bool lit) {
    ConnectionLine& p = Piece(name);
    bool any = false;
    for (LineHalfGlowScript* g : p.lineGlows) {
      any = true;
      if (g->spriteRenderer->color.a != (lit ? 1.0f : 0.0f)) return false;
    }
    for (CylinderGlowScript* g : p.cylinderGlows) {
      any = true;
      engine::Color c = g->renderer->sharedMaterial()->color();
      if (c != (lit ? g->colorFadeIn : g->colorFadeOut)) return false;
    }
    return any;
  }

  // Sounds asked for since the last call, as "group volume pitch".
  std::vector<std::string> TakeSounds() {
    std::vector<std::string> out;
    for (const engine::TraceEvent& ev : e.trace().recorded()) {
      if (ev.type != "sound") continue;
      char buf[160];
      std::snprintf(buf, sizeof buf, "%s %.2f %.2f", std::get<std::string>(ev.Find("group")->value).c_str(),
                    std::get<double>(ev.Find("volume")->value), std::get<double>(ev.Find("pitch")->value));
      out.emplace_back(buf);
    }
    e.trace().ClearRecorded();
    return out;
  }
};

}  // namespace linetest
