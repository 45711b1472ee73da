/*
 * Turns drawing calls into ops and numbers appended to an OrderList that the caller owns; nothing
 * is painted here. The small helpers write an op and then its numbers in the order SB_DRAW_OPS
 * gives, because position alone tells a reader what a number means. Picture sits on top of them:
 * it gets a description through Describe, which remembers it, and breaks it into shapes, emoji and
 * text. BeginFrame must come before a frame's drawing and EndFrame after it, and a clip that is
 * opened needs its Unclip in the same list.
 */
#include "frontends/common/OrderCanvas.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "frontends/common/ContentColors.h"
#include "frontends/common/PictureDescription.h"
#include "frontends/common/RichText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/media/Library.h"

namespace sb {
namespace {
Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

OrderCanvas::OrderCanvas(Library& lib, OrderList& list) : library(lib), out(list) {}

// Text indices start again from 0 here, so an index means nothing outside its own frame. The
// remembered picture descriptions stay.
void OrderCanvas::BeginFrame() { out.Clear(); }

void OrderCanvas::EndFrame() { out.Begin(DrawOp::End); }

void OrderCanvas::Rect(const Quad& q) {
    out.Begin(DrawOp::Rect);
    for (float v : {q.cx, q.cy, q.w, q.h, q.angle, q.fill}) out.Add(v);
    out.Add(q.color);
}

void OrderCanvas::Panel(const Quad& q) { Rect(q); }

void OrderCanvas::Round(float cx, float cy, float w, float h, float radius, Color c, float angle) {
    out.Begin(DrawOp::Round);
    for (float v : {cx, cy, w, h, radius, angle}) out.Add(v);
    out.Add(c);
}

void OrderCanvas::RoundRect(float cx, float cy, float w, float h, float radius, Color c) {
    Round(cx, cy, w, h, radius, c, 0);
}

void OrderCanvas::Circle(float cx, float cy, float radius, Color c) {
    out.Begin(DrawOp::Circle);
    for (float v : {cx, cy, radius}) out.Add(v);
    out.Add(c);
}

void OrderCanvas::Emoji(const std::string& emoji, float cx, float cy, float size, float angle, float alpha) {
    out.Begin(DrawOp::Emoji);
    out.AddText(emoji);
    for (float v : {cx, cy, size, angle, alpha}) out.Add(v);
}

void OrderCanvas::Text(const std::string& text, const TextStyle& style, int align, float boxW, float boxH,
                     const Quad& rect, float scale) {
    const auto spans = ParseRichText(text, style);
    out.Begin(DrawOp::Label);
    for (float v : {static_cast<float>(align), rect.cx, rect.cy, rect.w, rect.h, rect.angle, scale, boxW, boxH})
        out.Add(v);
    out.Add(rect.color);
    // The count goes ahead of the spans because their number varies and a reader must know where
    // the next op starts.
    out.Add(static_cast<float>(spans.size()));
    for (const auto& span : spans) {
        out.AddText(span.text);
        out.Add(span.style.color);
        out.Add(static_cast<float>(span.style.size));
        // The flags add up as bits: a bold span with a line break is 1 + 4 = 5.
        out.Add(static_cast<float>((span.style.bold ? 1 : 0) | (span.style.italic ? 2 : 0) | (span.lineBreak ? 4 : 0)));
    }
}

bool OrderCanvas::Label(const LabelDraw& l) {
    Text(*l.text, l.style, l.align, l.boxW, l.boxH, l.rect, l.scale);
    return true;
}

// A glow in the window's twelve strengths, its radius no more than half the shorter side, as
// the window's painter rings it.
void OrderCanvas::Glow(float cx, float cy, float w, float h, float radius, float width, Color color) {
    // Alpha 0.5 becomes 6/12, while 0.03 gives 0.36, rounds to 0 and writes no op at all.
    const float strength = std::round(std::clamp(color.a, 0.f, 1.f) * 12) / 12;
    const float fw = std::fabs(w), fh = std::fabs(h);
    // A 40 x 20 rect asked for radius 30 gets min(30, 10 - 1) = 9.
    const float r = std::max(1.5f, std::min(radius, std::min(fw, fh) / 2 - 1));
    if (strength <= 0) return;
    out.Begin(DrawOp::Glow);
    for (float v : {cx, cy, fw, fh, r, std::clamp(width, 1.f, 64.f)}) out.Add(v);
    out.Add(Color{color.r, color.g, color.b, strength});
}

void OrderCanvas::PushClip(float left, float top, float right, float bottom) {
    out.Begin(DrawOp::Clip);
    // Edges that cross give an empty clip instead of a negative size.
    for (float v : {left, top, std::max(0.f, right - left), std::max(0.f, bottom - top)}) out.Add(v);
}

void OrderCanvas::PopClip() { out.Begin(DrawOp::Unclip); }

bool OrderCanvas::HasPicture(const std::string& path) { return Describe(path).known; }

// Unknown paths are remembered too, so their warning is logged once per canvas and not once a
// frame. The reference stays valid as others are added, since map entries do not move.
const PictureDescription& OrderCanvas::Describe(const std::string& path) {
    if (auto it = pictures.find(path); it != pictures.end()) return it->second;
    return pictures.emplace(path, DescribePicture(library, path)).first->second;
}

void OrderCanvas::Picture(const std::string& path, const Quad& shown) {
    const PictureDescription& d = Describe(path);
    // This comes before the clip below because the Rect op carries the fill itself.
    if (!d.known) return Rect(shown);
    Quad q = shown;
    const bool clipped = q.fill < 1;
    if (clipped) {
        // A partly filled picture is drawn at full size and cut from the right, so its emoji and
        // label are not squeezed: width 200 at fill 0.25 shows the left 50 units.
        const float width = std::ceil(q.w * std::max(0.f, q.fill));
        // Returning before the Clip op is written leaves no Unclip owed.
        if (width <= 0) return;
        out.Begin(DrawOp::Clip);
        for (float v : {std::floor(q.cx - q.w / 2), std::floor(q.cy - q.h / 2), width, std::ceil(q.h) + 1}) out.Add(v);
        q.fill = 1;
    }
    if (d.composite) {
        out.Begin(DrawOp::Picture);
        out.AddText(path);
        for (float v : {q.cx, q.cy, q.w, q.h, q.angle}) out.Add(v);
        out.Add(q.color);
        // This path returns early, so it has to close the clip itself.
        if (clipped) out.Begin(DrawOp::Unclip);
        return;
    }
    const Color back = Times(d.color, q.color);
    const float side = std::min(q.w, q.h);
    switch (d.shape) {
        case PictureDescription::Shape::None:
            break;
        case PictureDescription::Shape::Box:
            Rect({q.cx, q.cy, q.w, q.h, q.angle, q.fill, back});
            break;
        case PictureDescription::Shape::Round:
            Round(q.cx, q.cy, q.w, q.h, side * 0.15f, back, q.angle);
            break;
        case PictureDescription::Shape::Circle:
            Circle(q.cx, q.cy, side / 2, back);
            break;
        case PictureDescription::Shape::Shutter: {
            Rect({q.cx, q.cy, q.w, q.h, q.angle, q.fill, back});
            const Color gap = Times({0.35f, 0.35f, 0.38f, 1}, back);
            // A height of 220 gives 10 slats and 9 lines, 22 units apart; anything under 110 gives
            // 4 slats. The loop starts at 1 to keep a line off the top edge.
            const int slats = std::max(4, static_cast<int>(q.h / 22));
            for (int i = 1; i < slats; ++i) {
                const float y = q.cy - q.h / 2 + q.h * static_cast<float>(i) / static_cast<float>(slats);
                Rect({q.cx, y, q.w * q.fill, std::max(2.f, q.h / 120.f), 0, 1, gap});
            }
            break;
        }
    }
    // The emoji wins when both are set, as for a catalogue item, whose label is filled in either
    // way. It takes just the alpha of the tint.
    if (!d.emoji.empty()) {
        Emoji(d.emoji, q.cx, q.cy, side * 0.86f, q.angle, q.color.a);
    } else if (!d.label.empty()) {
        if (d.shape == PictureDescription::Shape::None)
            Round(q.cx, q.cy, q.w, q.h, side * 0.15f, Times(ItemBoxColor(d.label), q.color), q.angle);
        // The text size is a fifth of the shorter side, held to 10..40: a side of 100 gives 20, a
        // side of 30 gives 10. The opacity is in the style, so the tint stays plain white.
        Text(d.label, {{1, 1, 1, q.color.a}, std::clamp(static_cast<int>(side / 5), 10, 40), true, false}, 1,
             q.w * 0.9f, q.h * 0.9f, {q.cx, q.cy, q.w, q.h, q.angle, 1, {1, 1, 1, 1}}, 1);
    }
    if (clipped) out.Begin(DrawOp::Unclip);
}

}  // namespace sb
