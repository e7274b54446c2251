// Shared and private materials, and the library that hands them out.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using engine::Color;
using engine::Material;
using engine::MaterialLibrary;
using engine::MeshRenderer;

struct RenderTest : ::testing::Test {
  engine::Engine e;
  // Bound after e, since members are initialised in the order they are declared.
  MaterialLibrary& library = e.service<MaterialLibrary>();
  MeshRenderer& Renderer(const char* name) { return e.activeScene().CreateObject(name).AddComponent<MeshRenderer>(); }
};

TEST_F(RenderTest, SharedMaterialChangesEveryRendererPrivateCopyOnlyItsOwn) {
  library.Register("Assets/Materials/boxo.mat", Material("boxo"));
  auto& a = Renderer("a");
  auto& b = Renderer("b");
  auto& c = Renderer("c");
  // The three loads of one name give one instance, so a colour set through a shows in b.
  for (MeshRenderer* r : {&a, &b, &c}) r->SetSharedMaterial(library.Load("Assets/Materials/boxo.mat"));

  a.sharedMaterial()->SetColor("_TopColor", Color(1, 0, 0, 1));
  EXPECT_EQ(b.sharedMaterial()->GetColor("_TopColor"), Color(1, 0, 0, 1));

  // The first call copies the shared material, and from then on the renderer's sharedMaterial()
  // returns that copy as well. Writing blue to it therefore leaves a and b red.
  auto own = c.material();
  EXPECT_EQ(c.material(), own) << "the copy is made once";
  EXPECT_TRUE(c.hasPrivateMaterial());
  EXPECT_EQ(own->GetColor("_TopColor"), Color(1, 0, 0, 1)) << "the copy starts from the shared values";
  own->SetColor("_TopColor", Color(0, 0, 1, 1));
  EXPECT_EQ(a.sharedMaterial()->GetColor("_TopColor"), Color(1, 0, 0, 1));
  EXPECT_EQ(c.sharedMaterial(), own);

  c.SetSharedMaterial(library.Load("Assets/Materials/boxo.mat"));
  EXPECT_FALSE(c.hasPrivateMaterial());
  EXPECT_NE(c.material(), own) << "a new shared material means a new copy when asked";
}

TEST_F(RenderTest, RegisteringAgainUpdatesTheSharedInstance) {
  Material m("colorro");
  m.SetColor(Color(0.5f, 0.5f, 0.5f, 1));
  library.Register("colorro", m);
  auto& r = Renderer("r");
  r.SetSharedMaterial(library.Load("colorro"));
  // This changes only the local m. The second Register carries the values into the instance the
  // library already handed out, so the renderer sees green without being given the material again.
  m.SetColor(Color(0, 1, 0, 1));
  library.Register("colorro", m);
  EXPECT_EQ(r.sharedMaterial()->color(), Color(0, 1, 0, 1));
  EXPECT_EQ(r.sharedMaterial(), library.Load("colorro"));
}

TEST_F(RenderTest, MissingMaterialAndPropertyAreHarmless) {
  EXPECT_EQ(library.Load("Materials/Nope"), nullptr);
  auto& r = Renderer("r");
  // A null shared material is accepted; the renderer makes a white one when asked for its own.
  r.SetSharedMaterial(library.Load("Materials/Nope"));
  ASSERT_NE(r.material(), nullptr) << "asking for its own material gives a default one";
  EXPECT_EQ(r.material()->color(), Color::White());
  EXPECT_FALSE(r.material()->HasProperty("_RimColor"));
  // An absent colour property reads as clear, not as white.
  EXPECT_EQ(r.material()->GetColor("_RimColor"), Color::Clear());
}

TEST_F(RenderTest, DeactivatedObjectHidesItsRenderers) {
  auto& o = e.activeScene().CreateObject("sprite");
  auto& s = o.AddComponent<engine::SpriteRenderer>("button_base");
  EXPECT_TRUE(s.isVisible());
  // Visibility needs both an active object and an enabled component. The object is made active
  // again before the component is switched off, so the last check tests enabled alone.
  o.SetActive(false);
  EXPECT_FALSE(s.isVisible());
  o.SetActive(true);
  s.enabled = false;
  EXPECT_FALSE(s.isVisible());
}

}  // namespace
