// Layout beyond SceneKit's: templates described as layout nodes in a scene's content file
// ("templates": {"Name": node}, each copy built as the scene's layout is), and grids that keep
// children made at run time (card lists, slot rows) arranged.
#pragma once
#include <functional>
#include <string>

#include "scenes/SceneKit.h"

namespace sb {

// Declares the template `name` of the kit's content file on the kit's scene; a content error
// (and null) when the file has no such node. `finish`, when given, runs on each copy after it
// is built (controllers' components on the copy's root).
const Prefab* AddLayoutTemplate(SceneKit& kit, const std::string& name, std::function<void(GameObject&)> finish = {});

// Arranges the children of `container` on a grid: {"cell": [w, h], "spacing": [x, y],
// "padding": p, "columns": n}; members left out keep the grid's defaults.
void AddGridLayout(GameObject* container, const Json& grid);

}  // namespace sb

namespace sb {

class Button;
class ScrollView;
class Text;

// Makes `popup` one the back key closes by tapping `close` (see platform/ui/BackNavigation.h).
// With `backdrop`, a tap on the popup's sheet around its window closes it as well: a
// transparent full-size first child bound to `BackClosesPopup.Close`.
void AddPopupClose(GameObject* popup, Button* close, bool backdrop);

}  // namespace sb

namespace sb {

// Makes the grid at `listPath` a scroll view moved by the scroll bar at `barPath` (bound to
// `ScrollView.OnScroll` with the list's path), starting at the top of the list.
ScrollView* AddScrollView(SceneKit& kit, const std::string& listPath, const std::string& barPath);

// Lets a tap on a typing hint's text show the rest of it at once (see HintTextTap).
void AddHintTextTap(Text* label);

// Makes the button at `path` the screen's back button to the auction selection: bound to
// `BackToSelection.BackBtnPress` and tapped by the back key when no popup takes it.
Button* AddBackToSelection(SceneKit& kit, const std::string& path);

}  // namespace sb
