// The neutral draw list: one frame of drawing as a flat list of numbers (an op, then its
// numbers), and the frame's texts (emoji, labels) as one block of NUL-separated UTF-8 that ops
// refer to by index. Canvas units: 1280 x 720, y down. The browser's page reads it straight out
// of the module's memory; the page's sound orders use the same container.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"

namespace sb {

// The ops, named once: the enum below, and the table the page reads by name (sb_draw_op_names
// answers {"End":0,"Rect":1,...}), are both made from this list. Each op's numbers follow it
// in the order its comment gives; the layout of every op is unchanged from the list's first
// form, so a reader of bare numbers still reads it.
#define SB_DRAW_OPS(X)                                                                            \
    X(End, 0)    /* */                                                                            \
    X(Rect, 1)   /* cx cy w h angle fill  r g b a */                                              \
    X(Round, 2)  /* cx cy w h radius angle  r g b a */                                            \
    X(Circle, 3) /* cx cy radius  r g b a */                                                      \
    X(Emoji, 4)  /* text cx cy size angle alpha */                                                \
    X(Clip, 5)   /* left top width height */                                                      \
    X(Unclip, 6) /* */                                                                            \
    /* Label: align cx cy rectW rectH angle scale boxW boxH  r g b a(tint)  spans, then per span: \
       text r g b a size flags(1 bold, 2 italic, 4 line break) */                                 \
    X(Label, 7)                                                                                   \
    X(Picture, 8) /* path cx cy w h angle  r g b a: a picture of layers, painted by the page */   \
    X(Glow, 9)    /* cx cy w h radius width  r g b strength: a ring round a still rect */

enum class DrawOp : int {
#define SB_DRAW_OP_ENUM(name, number) name = number,
    SB_DRAW_OPS(SB_DRAW_OP_ENUM)
#undef SB_DRAW_OP_ENUM
};

// {"End":0,"Rect":1,...}: the ops by name, for the page.
inline std::string DrawOpNames() {
    std::string json = "{";
#define SB_DRAW_OP_NAME(name, number) json += std::string(json.size() > 1 ? "," : "") + "\"" #name "\":" #number;
    SB_DRAW_OPS(SB_DRAW_OP_NAME)
#undef SB_DRAW_OP_NAME
    return json + "}";
}

class OrderList {
public:
    void Clear() {
        ops.clear();
        texts.clear();
        textIndex.clear();
        count = 0;
    }
    void Begin(DrawOp op) {
        ops.push_back(static_cast<float>(op));
        ++count;
    }
    void Add(float v) { ops.push_back(v); }
    void Add(Color c) {
        ops.push_back(c.r);
        ops.push_back(c.g);
        ops.push_back(c.b);
        ops.push_back(c.a);
    }
    void AddText(std::string_view text) {
        auto it = textIndex.find(std::string(text));
        if (it == textIndex.end()) {
            it = textIndex.emplace(std::string(text), static_cast<int>(textIndex.size())).first;
            texts.append(text);
            texts.push_back('\0');
        }
        ops.push_back(static_cast<float>(it->second));
    }
    const std::vector<float>& Ops() const { return ops; }
    const std::string& Texts() const { return texts; }
    int Count() const { return count; }

private:
    std::vector<float> ops;
    std::string texts;
    std::unordered_map<std::string, int> textIndex;
    int count = 0;
};

}  // namespace sb
