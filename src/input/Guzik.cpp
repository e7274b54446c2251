#include "input/Guzik.h"
#include "platform/Engine.h"

// PLACEHOLDER: declared so that the game links; the behaviour is being built.

void Guzik::Awake() {}
void Guzik::Start() {}
void Guzik::OnClick() {}
engine::Transform& Guzik::GetTransform() { return transform(); }
void Guzik::SetTouchDetector(TouchDetector* touchDetectorIn) {}
void Guzik::PressThis() {}
void Guzik::UnPress() {}
void Guzik::Blink(float delay) {}
void Guzik::BlinkLevelFinish(float delay, engine::Color color, bool withSound) {}
bool Guzik::IsVisible() { return false; }
void Guzik::DetectAndSetBlackBox() {}
float Guzik::PressForever() { return 0; }
void Guzik::UnPressForever() {}
void Guzik::DeactivateInInnerCube() {}
void Guzik::ActivateInInnerCube() {}
void Guzik::SetTouchBlock(bool state) {}
void Guzik::OnClickExternalCall() {}
void Guzik::OnClickBox() {}
void Guzik::CallPressed(bool isPressed) {}
void Guzik::CallToggleTouchBlockerInEditor() {}
void Guzik::DetectParentBoxInEditor() {}
void Guzik::DeactivateInInnerCubeInEditor() {}
void Guzik::ActivateInInnerCubeInEditor() {}
void Guzik::ChangeMeshEdge() {}
bool Guzik::DetectBlackBox() { return false; }
void Guzik::OnMouseDownX() {}
void Guzik::Click() {}
void Guzik::Pressed(bool isPressed, bool dontHandleTouchBlock) {}
Guzik::GuzikSort::GuzikSort(Guzik* guzikIn, SortType sortTypeIn) : sortType(sortTypeIn), position(), guzik(guzikIn) {}
int Guzik::GuzikSort::CompareTo(const GuzikSort&) const { return 0; }
int Guzik::GuzikSortX::CompareTo(const GuzikSortX&) const { return 0; }
int Guzik::GuzikSortY::CompareTo(const GuzikSortY&) const { return 0; }
