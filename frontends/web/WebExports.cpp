// The module's interface to the page (frontends/web/static/shutterbid.js): plain functions on
// numbers and on strings in the module's memory. The page calls sb_start once, then sb_frame
// from every animation frame, and reads the frame's drawing and sound orders where
// sb_draw_ops / sb_sound_ops point.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "frontends/web/WebFrontEnd.h"
#include "frontends/web/WebStorage.h"

#define SB_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {
std::unique_ptr<sb::web::WebFrontEnd> frontEnd;
std::string reply;  // the last string handed to the page; valid until the next call
}  // namespace

SB_EXPORT(sb_alloc) void* sb_alloc(uint32_t size) { return std::malloc(size ? size : 1); }
SB_EXPORT(sb_free) void sb_free(void* p) { std::free(p); }

// Starts the game at `scene` (empty: as a player's run starts), with the data folder in the
// page's storage and the content in /content of its file system. A seed of 0 draws afresh.
// With `fixedSteps` every page frame is a step of 1/60 s and the game waits for the console's
// `release` (WebFrontEnd::Start).
SB_EXPORT(sb_start) int sb_start(const char* scene, uint32_t seed, int fixedSteps) {
    sb::EngineConfig config{"/data", "/content", seed, seed != 0};
    config.storage = std::make_shared<sb::web::WebStorage>();
    frontEnd = std::make_unique<sb::web::WebFrontEnd>(config, sb::web::TheGame());
    return frontEnd->Start(scene ? scene : "", fixedSteps != 0) ? 1 : 0;
}

SB_EXPORT(sb_frame) int sb_frame(float dt) {
    if (!frontEnd) return 0;
    frontEnd->Frame(dt);
    return frontEnd->Quitting() ? 0 : 1;
}

SB_EXPORT(sb_pointer) void sb_pointer(int kind, int id, float x, float y) {
    if (!frontEnd) return;
    if (kind == 0) frontEnd->PointerDown(id, x, y);
    if (kind == 1) frontEnd->PointerMove(id, x, y);
    if (kind == 2) frontEnd->PointerUp(id, x, y);
}

// The mouse wheel at a point of the canvas, in notches (up positive).
SB_EXPORT(sb_wheel) void sb_wheel(float x, float y, float notches) {
    if (frontEnd) frontEnd->Wheel(x, y, notches);
}

SB_EXPORT(sb_back_key) void sb_back_key() {
    if (frontEnd) frontEnd->BackKey();
}
SB_EXPORT(sb_background) void sb_background(int hidden) {
    if (frontEnd) frontEnd->SetBackground(hidden != 0);
}

SB_EXPORT(sb_console) const char* sb_console(const char* line) {
    reply = frontEnd ? frontEnd->Console(line ? line : "") : "error: not started\n";
    return reply.c_str();
}
SB_EXPORT(sb_opened_urls) const char* sb_opened_urls() {
    reply = frontEnd ? frontEnd->TakeOpenedUrls() : "";
    return reply.c_str();
}

// The draw list's ops by name, {"End":0,"Rect":1,...}: the page reads the list through it.
SB_EXPORT(sb_draw_op_names) const char* sb_draw_op_names() {
    reply = sb::DrawOpNames();
    return reply.c_str();
}
// The least side of a control's target for a finger, in canvas units (the page gives 44 CSS
// pixels divided by its scale; 0 turns the enlarging off). Kept until the next call.
SB_EXPORT(sb_min_target_size) void sb_min_target_size(float canvasUnits) {
    if (frontEnd) frontEnd->SetMinTargetSize(canvasUnits >= 0 && canvasUnits < 1280 ? canvasUnits : 0);
}

SB_EXPORT(sb_draw_ops) const float* sb_draw_ops() { return frontEnd->Drawing().Ops().data(); }
SB_EXPORT(sb_draw_texts) const char* sb_draw_texts() { return frontEnd->Drawing().Texts().data(); }
SB_EXPORT(sb_draw_texts_size) uint32_t sb_draw_texts_size() { return frontEnd->Drawing().Texts().size(); }
SB_EXPORT(sb_sound_ops) const float* sb_sound_ops() { return frontEnd->SoundOrders().Ops().data(); }
SB_EXPORT(sb_sound_ops_size) uint32_t sb_sound_ops_size() { return frontEnd->SoundOrders().Ops().size(); }
SB_EXPORT(sb_sound_texts) const char* sb_sound_texts() { return frontEnd->SoundOrders().Texts().data(); }
SB_EXPORT(sb_sound_texts_size) uint32_t sb_sound_texts_size() { return frontEnd->SoundOrders().Texts().size(); }
