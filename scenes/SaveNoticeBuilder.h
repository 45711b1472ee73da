// The save notice among the surviving objects, built from content/scenes/SaveNotice.json once
// per run before the first scene, so that a problem found while the data folder was opened is
// shown from the first frame on.
#pragma once

namespace sb {

class Engine;

void BuildSaveNotice(Engine& engine);

}  // namespace sb
