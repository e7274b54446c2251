// The interface widgets, the overlay menu and its buttons. A button's click is bound in the
// level data to one operation of a closed table, run on the component of that class on the
// button's own object (or on "onClickTarget"); files never name code of their own.
#include <cstdio>
#include <memory>

#include "content/registry/RegisterAll.h"
#include "platform/widgets/Ui.h"
#include "ui/ExitButton.h"
#include "ui/FrameRate.h"
#include "ui/GuzikLetterOtherScript.h"
#include "ui/InnerImageScript.h"
#include "ui/LevelNumberText.h"
#include "ui/LevelSelect.h"
#include "ui/LevelSelectButton.h"
#include "ui/MenuButton.h"
#include "ui/MuteButton.h"
#include "ui/MuteButtonMusic.h"
#include "ui/NextLevelButton.h"
#include "ui/PreviousLevelButton.h"
#include "ui/RestartButton.h"
#include "ui/UIScript.h"
#include "ui/UndoButton.h"
#include "ui/endLink.h"
#include "ui/fullLink.h"
#include "ui/fullclick.h"
#include "ui/vendraLink.h"

namespace content {

namespace {

// Adding an operation takes three edits: an enumerator here, its name in OperationNames and a case
// in Run. Menu and mute toggles appear twice because each operation is tied to one component
// class.
enum class UiOperation {
  UISCRIPT_TOGGLE_MENU,
  MENU_TOGGLE_MENU,
  MUTE_TOGGLE,
  MUTE_MUSIC_TOGGLE,
  EXIT_GAME,
  NEXT_LEVEL,
  PREVIOUS_LEVEL,
  FULL_LINK_OPEN,
  VENDRA_LINK_OPEN,
  RESTART_LEVEL,
  UNDO_LAST_TAP,
  TOGGLE_LEVEL_SELECT,
};

// This table is used in both directions: the registry turns a name from a level file into a value,
// and OperationName turns the value back into text for messages. The strings are therefore part of
// the level format, and changing one breaks the files that use it.
std::vector<std::pair<std::string, UiOperation>> OperationNames() {
  return {
      {"UIScript.ToggleMenu", UiOperation::UISCRIPT_TOGGLE_MENU},
      {"MenuButton.ToggleMenu", UiOperation::MENU_TOGGLE_MENU},
      {"MuteButton.ToggleMute", UiOperation::MUTE_TOGGLE},
      {"MuteButtonMusic.ToggleMute", UiOperation::MUTE_MUSIC_TOGGLE},
      {"ExitButton.ExitGame", UiOperation::EXIT_GAME},
      {"NextLevelButton.GoToNextLevel", UiOperation::NEXT_LEVEL},
      {"PreviousLevelButton.GoToPreviousLevel", UiOperation::PREVIOUS_LEVEL},
      {"fullLink.Open", UiOperation::FULL_LINK_OPEN},
      {"vendraLink.Open", UiOperation::VENDRA_LINK_OPEN},
      {"RestartButton.RestartLevel", UiOperation::RESTART_LEVEL},
      {"UndoButton.UndoLastTap", UiOperation::UNDO_LAST_TAP},
      {"LevelSelectButton.ToggleLevelSelect", UiOperation::TOGGLE_LEVEL_SELECT},
  };
}

// Searches the table from the front and returns the first name with this value. The result is a
// copy, which it has to be, since the table is a temporary that is gone once the function returns.
std::string OperationName(UiOperation op) {
  for (auto& [name, value] : OperationNames())
    if (value == op) return name;
  // Reached only when an enumerator has no pair in OperationNames.
  return "?";
}

// Runs the operation on the target's component of its class; false when the target has none.
template <class C>
bool Call(engine::GameObject& target, void (C::*operation)()) {
  // C is deduced from the method pointer that Run passes in, so the component looked up and the
  // method called belong to the same class.
  C* c = target.GetComponent<C>();
  if (!c) return false;
  (c->*operation)();
  // True means only that the method was called; the operations return nothing, so their outcome is
  // not known here.
  return true;
}

// Maps each operation to a method of one class and passes on whether the target had that
// component. There is no default case, which lets a compiler warn about an enumerator left out of
// the switch.
bool Run(UiOperation op, engine::GameObject& target) {
  switch (op) {
    case UiOperation::UISCRIPT_TOGGLE_MENU:
      return Call(target, &UIScript::ToggleMenu);
    case UiOperation::MENU_TOGGLE_MENU:
      return Call(target, &MenuButton::ToggleMenu);
    case UiOperation::MUTE_TOGGLE:
      return Call(target, &MuteButton::ToggleMute);
    case UiOperation::MUTE_MUSIC_TOGGLE:
      return Call(target, &MuteButtonMusic::ToggleMute);
    case UiOperation::EXIT_GAME:
      return Call(target, &ExitButton::ExitGame);
    case UiOperation::NEXT_LEVEL:
      return Call(target, &NextLevelButton::GoToNextLevel);
    case UiOperation::PREVIOUS_LEVEL:
      return Call(target, &PreviousLevelButton::GoToPreviousLevel);
    case UiOperation::FULL_LINK_OPEN:
      return Call(target, &fullLink::Open);
    case UiOperation::VENDRA_LINK_OPEN:
      return Call(target, &vendraLink::Open);
    case UiOperation::RESTART_LEVEL:
      return Call(target, &RestartButton::RestartLevel);
    case UiOperation::UNDO_LAST_TAP:
      return Call(target, &UndoButton::UndoLastTap);
    case UiOperation::TOGGLE_LEVEL_SELECT:
      return Call(target, &LevelSelectButton::ToggleLevelSelect);
  }
  // A value without a case ends here and looks to the caller just like a missing component.
  return false;
}

// Called by the "onClick" setter while level data is being applied. It only stores a callback and
// runs nothing yet; binding again replaces the earlier one. The callback keeps a reference to the
// button, so the button has to stay at the same address for as long as it can be clicked.
void Bind(engine::UiButton& button, UiOperation op) {
  button.onClickName = OperationName(op);
  // The flag is held by a shared pointer so that copies of the callback share it, and so that the
  // lambda, which is not mutable, can still change it.
  auto reported = std::make_shared<bool>(false);
  // The target is looked up at click time: references are set after every object is made.
  button.onClick = [&button, op, reported] {
    // Without an onClickTarget the operation runs on the button's own object.
    engine::GameObject& target = button.onClickTarget ? *button.onClickTarget : button.gameObject();
    // Run comes first, so each click tries again even after a failure was reported. On a first
    // failing click Run gives false and the flag is false, so the message is printed; on a second
    // the flag is true and the click ends silently.
    if (Run(op, target) || *reported) return;
    *reported = true;
    std::fprintf(stderr, "cubepress: button \"%s\": \"%s\" finds no such component on \"%s\"; the click does nothing\n",
                 button.gameObject().name().c_str(), button.onClickName.c_str(), target.name().c_str());
  };
}

// Enumeration tables are registered ahead of the widgets. The "anchor" and "onClick" setters below
// bring no names of their own and depend on these tables, which are found by type.
void RegisterWidgets(ComponentRegistry& registry) {
  using engine::UiButton;
  using engine::UiCanvas;
  using engine::UiImage;
  using engine::UiRect;
  using engine::UiText;
  using Anchor = UiRect::Anchor;
  registry.Enum<Anchor>({{"CENTER", Anchor::CENTER},
                         {"TOP_LEFT", Anchor::TOP_LEFT},
                         {"TOP", Anchor::TOP},
                         {"TOP_RIGHT", Anchor::TOP_RIGHT},
                         {"LEFT", Anchor::LEFT},
                         {"RIGHT", Anchor::RIGHT},
                         {"BOTTOM_LEFT", Anchor::BOTTOM_LEFT},
                         {"BOTTOM", Anchor::BOTTOM},
                         {"BOTTOM_RIGHT", Anchor::BOTTOM_RIGHT},
                         {"STRETCH", Anchor::STRETCH}});
  // Supplies the names for the "onClick" key, so a file can choose only from this list.
  registry.Enum(OperationNames());

  registry.Register<UiCanvas>("UiCanvas")
      .Field("referenceWidth", &UiCanvas::referenceWidth)
      .Field("referenceHeight", &UiCanvas::referenceHeight)
      .Field("sortingOrder", &UiCanvas::sortingOrder);
  // Position and size are split into four scalar keys, each writing one component of a vector.
  // With x 10 and y -20 anchoredPosition becomes (10, -20); giving x alone leaves y untouched.
  registry.Register<UiRect>("UiRect")
      .Setter<Anchor>("anchor", [](UiRect& r, const Anchor& a) { r.SetAnchor(a); })
      .Setter<float>("x", [](UiRect& r, const float& v) { r.anchoredPosition.x = v; })
      .Setter<float>("y", [](UiRect& r, const float& v) { r.anchoredPosition.y = v; })
      .Setter<float>("width", [](UiRect& r, const float& v) { r.sizeDelta.x = v; })
      .Setter<float>("height", [](UiRect& r, const float& v) { r.sizeDelta.y = v; });
  registry.Register<UiImage>("UiImage")
      .Resource("sprite", &UiImage::sprite, ResourceKind::Sprite)
      .Field("color", &UiImage::color)
      .Field("raycastTarget", &UiImage::raycastTarget)
      .Field("enabled", &UiImage::enabled);
  using Alignment = UiText::Alignment;
  // "LEFT", "CENTER" and "RIGHT" are anchor names as well, but here they give Alignment values,
  // since this table belongs to the field.
  registry.Register<UiText>("UiText")
      .Field("text", &UiText::text)
      .Field("fontSize", &UiText::fontSize)
      .Field("alignment", &UiText::alignment,
             {{"LEFT", Alignment::LEFT}, {"CENTER", Alignment::CENTER}, {"RIGHT", Alignment::RIGHT}})
      .Field("color", &UiText::color)
      .Field("raycastTarget", &UiText::raycastTarget)
      .Field("enabled", &UiText::enabled);
  registry.Register<engine::UiTracker>("UiTracker").Field("margin", &engine::UiTracker::margin);
  // The order of "onClick" and "onClickTarget" in a file does not matter, because the callback
  // reads the target only when clicked.
  registry.Register<UiButton>("UiButton")
      .Field("interactable", &UiButton::interactable)
      .Setter<UiOperation>("onClick", [](UiButton& b, const UiOperation& op) { Bind(b, op); })
      .Field("onClickTarget", &UiButton::onClickTarget);
}

}  // namespace

void RegisterUiComponents(ComponentRegistry& registry) {
  RegisterWidgets(registry);
  // These keys follow UIScript's member names, not component names: the key is "fullLinkScript",
  // while the component registered below is "fullLink".
  registry.Register<UIScript>("UIScript")
      .Field("nextLevelButton", &UIScript::nextLevelButton)
      .Field("previousLevelButton", &UIScript::previousLevelButton)
      .Field("muteButton", &UIScript::muteButton)
      .Field("fullLinkScript", &UIScript::fullLinkScript)
      .Field("vendraGamesScript", &UIScript::vendraGamesScript)
      .Field("menuButton", &UIScript::menuButton)
      .Field("muteButtonMusic", &UIScript::muteButtonMusic)
      .Field("exitButton", &UIScript::exitButton)
      .Field("levelNumberText", &UIScript::levelNumberText)
      .Field("restartButton", &UIScript::restartButton)
      .Field("undoButton", &UIScript::undoButton)
      .Field("levelSelectButton", &UIScript::levelSelectButton)
      .Field("isVendragames", &UIScript::isVendragames);
  registry.Register<LevelNumberText>("LevelNumberText");
  registry.Register<InnerImageScript>("InnerImageScript");
  // A bound operation needs its class on the target object: "MenuButton.ToggleMenu" works only
  // where a MenuButton is attached, so the classes used in Run have to be registered here too.
  registry.Register<MenuButton>("MenuButton");
  registry.Register<MuteButton>("MuteButton");
  registry.Register<MuteButtonMusic>("MuteButtonMusic");
  registry.Register<ExitButton>("ExitButton");
  registry.Register<NextLevelButton>("NextLevelButton");
  registry.Register<PreviousLevelButton>("PreviousLevelButton");
  registry.Register<fullLink>("fullLink");
  registry.Register<vendraLink>("vendraLink");
  registry.Register<RestartButton>("RestartButton");
  registry.Register<UndoButton>("UndoButton");
  registry.Register<LevelSelectButton>("LevelSelectButton");
  // The click operation belongs to LevelSelectButton, not to this class, so a target holding only
  // LevelSelect does not answer "LevelSelectButton.ToggleLevelSelect".
  registry.Register<LevelSelect>("LevelSelect").Field("panel", &LevelSelect::panel);
  // Neither endLink nor fullclick has an entry in UiOperation, so a button's "onClick" cannot name
  // them.
  registry.Register<endLink>("endLink");
  registry.Register<fullclick>("fullclick");
  registry.Register<GuzikLetterOtherScript>("GuzikLetterOtherScript").Field("letter", &GuzikLetterOtherScript::letter);
  registry.Register<FrameRate>("FrameRate");
}

}  // namespace content
