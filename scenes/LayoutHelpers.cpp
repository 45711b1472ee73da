/*
 * Adds to a scene what the plain layout does not cover: templates, grids, scroll views, popup
 * closing and back buttons. Scene builders call these helpers after the layout is built, since
 * most of them take an object or path that must already exist. Most check their targets first and
 * return without adding anything when one is missing.
 */
#include "scenes/LayoutHelpers.h"

#include "core/HintTyping.h"
#include "menus/BackToSelection.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Animation.h"
#include "platform/ui/BackNavigation.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

namespace sb {
namespace {
// The node's own rect and components on an object that already exists (the copy's root).
void ApplyRoot(const Json& node, GameObject& o) {
    // The rect is x, y, width, height: [10, 20, 300, 80] gives position (10, 20, 0) and size 300
    // by 80. Any other length, or one entry that is not a number, leaves the transform as it was.
    if (auto it = node.find("rect"); it != node.end() && it->is_array() && it->size() == 4 && (*it)[0].is_number() &&
                                     (*it)[1].is_number() && (*it)[2].is_number() && (*it)[3].is_number()) {
        o.transform.localPosition = {(*it)[0].get<float>(), (*it)[1].get<float>(), 0};
        o.transform.size = {(*it)[2].get<float>(), (*it)[3].get<float>()};
    }
    o.SetActive(ValueOr(node, "active", true));
    if (auto it = node.find("image"); it != node.end() && it->is_object()) {
        auto* img = o.AddComponent<Image>();
        img->sprite = ValueOr(*it, "sprite", std::string());
        // A missing colour is passed on as null JSON, with the image's present colour as the
        // fallback.
        img->color = SceneKit::ParseColor(it->value("color", Json()), img->color);
    }
    if (auto it = node.find("text"); it != node.end() && it->is_object()) {
        auto* t = o.AddComponent<Text>();
        t->text = ValueOr(*it, "text", std::string());
        t->fontSize = ValueOr(*it, "size", t->fontSize);
        t->color = SceneKit::ParseColor(it->value("color", Json()), t->color);
    }
    if (auto it = node.find("button"); it != node.end() && it->is_object())
        o.AddComponent<Button>()->interactable = ValueOr(*it, "interactable", true);
    if (auto it = node.find("animation"); it != node.end() && it->is_string())
        o.AddComponent<Animation>()->SetClip(it->get<std::string>());
}
// Takes both numbers or neither: [120, 80] gives (120, 80), while [120] or [120, "80"] gives the
// whole fallback.
Vec2 PairOf(const Json& v, Vec2 fallback) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return fallback;
    return {v[0].get<float>(), v[1].get<float>()};
}
}  // namespace

void AddGridLayout(GameObject* container, const Json& grid) {
    if (!container) return;
    auto* layout = container->AddComponent<GridLayout>();
    // The grid component is already on the container here, so content without a grid object still
    // gets a grid with its default values.
    if (!grid.is_object()) return;
    layout->cellSize = PairOf(grid.value("cell", Json()), layout->cellSize);
    layout->spacing = PairOf(grid.value("spacing", Json()), layout->spacing);
    if (auto p = grid.find("padding"); p != grid.end() && p->is_number()) layout->padding = p->get<float>();
    // Columns must be written as an integer: 3 is taken, 3.0 is ignored. Padding accepts either
    // form.
    if (auto c = grid.find("columns"); c != grid.end() && c->is_number_integer()) layout->columns = c->get<int>();
}

const Prefab* AddLayoutTemplate(SceneKit& kit, const std::string& name, std::function<void(GameObject&)> finish) {
    const Json& templates = kit.Member("templates");
    auto it = templates.find(name);
    if (it == templates.end() || !it->is_object()) {
        kit.Error("templates." + name, "is missing");
        return nullptr;
    }
    // The node and file name are copied because the prefab's function runs later, when the
    // caller's kit may be gone. The scene is held by pointer, so it has to outlive every use of
    // the function.
    const Json node = *it;
    const std::string file = kit.file;
    Scene* scene = &kit.scene;
    return kit.scene.AddPrefab(name, [node, file, scene, finish](GameObject& root) {
        // The root of a copy already exists, so only its own properties are applied; the children
        // are then built below it by a fresh kit. The finish function runs last and can therefore
        // find the children.
        ApplyRoot(node, root);
        SceneKit copy(*scene, file);
        if (auto c = node.find("children"); c != node.end() && c->is_array())
            for (const auto& child : *c) copy.BuildLayout(child, &root);
        if (finish) finish(root);
    });
}

}  // namespace sb

namespace sb {

void AddPopupClose(GameObject* popup, Button* close, bool backdrop) {
    // Null arguments are accepted, so callers can pass on the result of a lookup without checking
    // it.
    if (!popup || !close) return;
    auto* closer = popup->AddComponent<BackClosesPopup>();
    closer->closeButton = close;
    if (!backdrop) return;
    GameObject* sheet = popup->CreateChild("Backdrop");
    sheet->SetSiblingIndex(0);
    // The size is copied once, so the popup must have its final size by now; a later resize does
    // not reach the sheet.
    sheet->transform.size = popup->transform.size;
    sheet->AddComponent<Image>()->color = {0, 0, 0, 0};
    auto* button = sheet->AddComponent<Button>();
    button->standsFor = close;
    button->AddListener(closer, "Close");
}

}  // namespace sb

namespace sb {

ScrollView* AddScrollView(SceneKit& kit, const std::string& listPath, const std::string& barPath) {
    GameObject* list = kit.Obj(listPath);
    auto* bar = kit.Get<Scrollbar>(barPath);
    if (!list || !bar) return nullptr;
    // The list needs its grid beforehand, so AddGridLayout has to run on it before this call.
    // Without one, the error is logged and no scroll view is added.
    auto* grid = list->GetComponent<GridLayout>();
    if (!grid) {
        kit.Error(listPath, "has no grid to scroll");
        return nullptr;
    }
    auto* view = list->AddComponent<ScrollView>();
    view->grid = grid;
    view->scrollbar = bar;
    // The value 1 is the top of the list. It is set before the listener is added, so this first
    // change does not call OnScroll through it.
    bar->SetValue(1);
    bar->onValueChanged.push_back({view, "OnScroll", {Arg(list)}, true});
    return view;
}

void AddHintTextTap(Text* label) {
    if (!label) return;
    GameObject* o = label->gameObject();
    auto* tap = o->AddComponent<HintTextTap>();
    tap->button = o->AddComponent<Button>();
    // The button starts disabled, so the label does not take taps from the outset; the tap
    // component keeps a pointer to it.
    tap->button->enabled = false;
    tap->button->AddListener(tap, "ShowAll");
}

Button* AddBackToSelection(SceneKit& kit, const std::string& path) {
    auto* button = kit.Get<Button>(path);
    if (!button) return nullptr;
    // All parts go on the button's own object, so the tap and the back key belong to the same
    // button.
    GameObject* o = button->gameObject();
    auto* back = o->AddComponent<BackToSelection>();
    back->button = button;
    button->AddListener(back, "BackBtnPress");
    o->AddComponent<BackButton>();
    return button;
}

}  // namespace sb
