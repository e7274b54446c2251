/*
 * Turns a piece on a tap and, when the turn ends, asks the manager to work out the connections
 * again. CheckLinesClosed then answers for one network: it walks depth first from end to joined
 * end, and the manager's shared state records whether an open end was met. A closed network gets a
 * second walk that opens its terminators' blocks, an open one has every reached piece locked. The
 * walks share the checked marks on the ends, so these have to be reset between one walk and the
 * next.
 */
#include "features/connection/ConnectionLine.h"

#include <algorithm>

#include "core/AudioConfig.h"
#include "core/LayersAndTags.h"
#include "core/MathHelper.h"
#include "features/connection/ConnectionLineNode.h"
#include "features/connection/ConnectionLinePodkladka.h"
#include "features/connection/CylinderGlowScript.h"
#include "features/connection/FeatureConnectionsLineManager.h"
#include "features/connection/LineHalfGlowScript.h"
#include "features/connection/LineHalfScript.h"
#include "input/Guzik.h"
#include "input/GuzikTouchBlock.h"
#include "level/Camera_Manager.h"
#include "platform/Engine.h"
#include "platform/audio/AudioManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"

namespace {

using engine::Vector3;

// Brings a tilted up vector to the one-decimal values that Start compares with: -0.707 becomes
// -0.7.
Vector3 Rounded(Vector3 v) { return {MathHelper::Round(v.x, 1), MathHelper::Round(v.y, 1), MathHelper::Round(v.z, 1)}; }

}  // namespace

// --- Creation ---

void ConnectionLine::Awake() {
  engine::GameObject& self = gameObject();
  isVisible = true;
  nodes = self.GetComponentsInChildren<ConnectionLineNode>();
  collider = self.GetComponent<engine::BoxCollider>();
  podkladka = self.GetComponentInChildren<ConnectionLinePodkladka>();
  lineGlows = self.GetComponentsInChildren<LineHalfGlowScript>();
  lineHalfs = self.GetComponentsInChildren<LineHalfScript>();
  if (!isRotable && podkladka) podkladka->gameObject().SetActive(false);
}

void ConnectionLine::Start() {
  upTester = {-0.7f, 0.5f, -0.5f};
  // A turn is about the piece's own up and leaves that axis as it is, so one comparison here
  // serves all later turns of the piece.
  currentUp = Rounded(transform().up());
  cylinderGlows = gameObject().GetComponentsInChildren<CylinderGlowScript>();
  // An end's Start may lock this piece before this Start has run; UnGlowLines leaves the cylinder
  // glows alone until this flag is set.
  cylinderGlowsCollected = true;
  shouldAdjustDownPosition = currentUp == upTester;

  if (!isTerminator) return;
  guzikTouchBlock.reset();
  engine::Transform& t = transform();
  // The full size is passed as half-extents, so a collider 1 wide is searched with a box 2 wide.
  // The distance test below narrows the hits down again.
  Vector3 halfExtents = collider ? collider->size() : Vector3::Zero();
  for (engine::BoxCollider* hit : engine().physics().OverlapBox(t.position(), halfExtents, t.rotation())) {
    engine::GameObject& other = hit->gameObject();
    if (!other.CompareTag(LayersAndTags::Tag::GUZIK) || &other == &gameObject()) continue;
    if (Vector3::Distance(other.transform().position(), t.position()) >= kButtonDistance) continue;
    GuzikTouchBlock* block = other.GetComponentInChildren<GuzikTouchBlock>();
    // A button without a block leaves the handle empty, and the search goes on to the next hit.
    guzikTouchBlock = engine::HandleOf(block);
    if (block) {
      block->SetAttachedConnectionLine(this);
      break;
    }
  }
  // A terminator is not tapped and not hit by rays: its button takes the taps.
  if (collider) collider->enabled = false;
}

// --- ITouchable ---

void ConnectionLine::OnClick() {
  if (isVisible) OnMouseDownX();
}

engine::Transform& ConnectionLine::GetTransform() { return transform(); }

void ConnectionLine::SetTouchDetector(TouchDetector*) {}

// A tap reads the kept answer, refreshed when a box moves on or off the piece.
bool ConnectionLine::IsInSight() { return isVisible; }

// --- The quarter turn ---

void ConnectionLine::OnMouseDownX() {
  if (isRotating || !isRotable) return;
  if (shouldAdjustDownPosition)
    for (LineHalfScript* half : lineHalfs) half->UpdateDownPositionsBeforeRotate();
  isRotating = true;
  engine::Transform& t = transform();
  // Multiplying on the right turns about the piece's own Y axis, wherever the piece faces: from 90
  // degrees about it to 180.
  engine::Quaternion target = t.localRotation() * engine::Quaternion::Euler(0, kTurnDegrees, 0);
  engine().tweens()
      .RotateLocal(t, target, kTurnSeconds)
      .SetEase(engine::Ease::InOutElastic)
      .OnComplete([this] { OnRotationComplete(); });
  engine().audio().PlaySound(AudioConfig::ROTATE_LEFT, kTurnVolume, kTurnPitch);
  if (podkladka) podkladka->PushInOut();
}

void ConnectionLine::OnRotationComplete() {
  // A level that lays pieces without their manager turns them all the same.
  if (FeatureConnectionsLineManager* manager = FeatureConnectionsLineManager::Get()) manager->UpdateNodeConnections();
  // Cleared after the connection pass, so the piece still refuses a turn while that pass runs.
  isRotating = false;
}

// --- The walks ---

void ConnectionLine::CheckLinesClosed() {
  if (isTerminator || wasChecked) return;
  FeatureConnectionsLineManager* manager = FeatureConnectionsLineManager::Get();
  if (!manager) return;
  wasChecked = true;
  std::vector<ConnectionLine*> reached;
  bool allNodesPaired = true;
  for (ConnectionLineNode* node : nodes)
    if (ConnectionLine* piece = node->GetConnectionLineParent()) piece->CheckNodesClosed(allNodesPaired, reached);
  // The verdict is the manager's state, which a single open end sets to false. allNodesPaired
  // cannot serve, since each visited end overwrites it.
  if (manager->GetCheckedConnectionState()) {
    // The test has just marked the ends, and UnLockGuzikiForward skips marked ends, so without
    // this reset the second walk would stop at once.
    manager->ResetWasChecked();
    UnLockGuziki();
  } else {
    for (ConnectionLine* piece : reached) piece->LockGuzik();
  }
  manager->ResetWasChecked();
  // CheckNodesClosed can only lower this state, so it goes back to true here for the next test to
  // start from.
  manager->SetCheckedConnectionState(true);
}

void ConnectionLine::CheckNodesClosed(bool& allNodesPaired, std::vector<ConnectionLine*>& connectionLines) {
  FeatureConnectionsLineManager* manager = FeatureConnectionsLineManager::Get();
  for (ConnectionLineNode* node : nodes) {
    if (node->WasChecked()) continue;
    // Marked before the recursion: in a ring of pieces the walk comes back to this end and must
    // find it done, or it would never finish.
    node->SetWasChecked(true);
    allNodesPaired = node->IsConnected();
    ConnectionLine* piece = node->GetConnectionLineParent();
    // A piece can be reached through several of its ends but is listed once, so it is locked once.
    if (piece && std::find(connectionLines.begin(), connectionLines.end(), piece) == connectionLines.end())
      connectionLines.push_back(piece);
    if (node->IsConnected()) {
      // IsConnected has just shown that the partner exists, so it is used without a null test.
      if (ConnectionLine* next = node->GetConnectedNode()->GetConnectionLineParent())
        next->CheckNodesClosed(allNodesPaired, connectionLines);
    } else if (manager) {
      // One open end settles the answer, yet the walk goes on, because the caller needs the whole
      // reached network in order to lock it.
      manager->SetCheckedConnectionState(false);
    }
  }
}

// Uses the block without a test; both callers check the handle first.
void ConnectionLine::OpenTouchBlock() {
  GuzikTouchBlock* block = guzikTouchBlock.get();
  block->isConnected = true;
  block->SetBlockModeTo(false);
}

void ConnectionLine::UnLockGuziki() {
  if (isTerminator && guzikTouchBlock) OpenTouchBlock();
  for (ConnectionLineNode* node : nodes)
    if (ConnectionLine* piece = node->GetConnectionLineParent()) piece->UnLockGuzikiForward();
  GlowLines();
}

// Opens and lights only terminators that have a block. A piece in between just passes the walk on,
// and lights up through UnLockGuziki when the test starts from it.
void ConnectionLine::UnLockGuzikiForward() {
  for (ConnectionLineNode* node : nodes) {
    if (node->WasChecked()) continue;
    node->SetWasChecked(true);
    if (isTerminator && guzikTouchBlock) {
      OpenTouchBlock();
      GlowLines();
    }
    // Every end reached here was found joined by the closed-network test just before.
    if (ConnectionLineNode* partner = node->GetConnectedNode())
      if (ConnectionLine* next = partner->GetConnectionLineParent()) next->UnLockGuzikiForward();
  }
}

// The reverse of OpenTouchBlock for a terminator with a block; any other piece only loses its
// glow.
void ConnectionLine::LockGuzik() {
  if (GuzikTouchBlock* block = guzikTouchBlock.get(); isTerminator && block) {
    block->isConnected = false;
    block->SetBlockModeTo(true);
  }
  UnGlowLines();
}

void ConnectionLine::GlowLines() {
  for (CylinderGlowScript* glow : cylinderGlows) glow->FadeIn();
  for (LineHalfGlowScript* glow : lineGlows) glow->FadeIn();
}

void ConnectionLine::UnGlowLines() {
  for (LineHalfGlowScript* glow : lineGlows) glow->FadeOut();
  if (cylinderGlowsCollected)
    for (CylinderGlowScript* glow : cylinderGlows) glow->FadeOut();
}

// --- Visibility ---

void ConnectionLine::HandleVisibilityChange(bool isVisibleIn) {
  isVisible = isVisibleIn;
  // Ends that are shown again stay without a partner until their CheckIsConnected next runs.
  for (ConnectionLineNode* node : nodes) node->SetVisibility(isVisibleIn);
}

bool ConnectionLine::IsVisible() {
  Camera_Manager* cameras = Camera_Manager::Get();
  engine::Camera* cam = cameras ? cameras->GetActiveCamera() : nullptr;
  // Without an active camera the last answer stands.
  if (!cam) return isVisible;
  engine::Transform& t = transform();
  Vector3 p = t.position() + kVisibilityOffset * t.right();
  Vector3 camPos = cam->transform().position();
  float d = Vector3::Distance(camPos, p);
  // With no box hit this limit remains, and a piece nearer than 1000 counts as visible. Boxes are
  // measured to their centres, not to the hit points: with the piece at 10, a box centre at 8
  // hides it and one at 12 does not.
  float m = 1000;
  for (const engine::RaycastHit& hit : engine().physics().RaycastAll(camPos, p - camPos, kRayLength))
    if (hit.object->CompareTag(LayersAndTags::Tag::BOX))
      m = std::min(m, Vector3::Distance(hit.object->transform().position(), camPos));
  isVisible = d < m;
  return isVisible;
}

void ConnectionLine::CallOnMouseClick() {
  // A refused turn does not hold back the button call below, so a fixed piece still passes the tap
  // on.
  OnMouseDownX();
  if (GuzikTouchBlock* block = guzikTouchBlock.get())
    if (Guzik* button = block->GetGuzik()) button->OnClickExternalCall();
}

// --- The unsettled press walk ---

void ConnectionLine::PressConnectedButtons(bool didWeClickOnButton) {
  if (isTerminator) wasChecked = true;
  for (ConnectionLineNode* node : nodes)
    if (ConnectionLine* piece = node->GetConnectionLineParent()) piece->PressConnectedButtonsForward(didWeClickOnButton);
  if (FeatureConnectionsLineManager* manager = FeatureConnectionsLineManager::Get()) manager->ResetWasChecked();
}

void ConnectionLine::PressConnectedButtonsForward(bool didWeClickOnButton) {
  for (ConnectionLineNode* node : nodes) {
    if (node->WasChecked()) continue;
    // Marked before going on, as in the other walks, so that a ring of pieces ends the recursion.
    node->SetWasChecked(true);
    if (ConnectionLineNode* partner = node->GetConnectedNode())
      if (ConnectionLine* next = partner->GetConnectionLineParent()) next->PressConnectedButtonsForward(didWeClickOnButton);
  }
}
