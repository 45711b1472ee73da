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
