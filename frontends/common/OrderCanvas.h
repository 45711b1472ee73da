// The scene walk's canvas that writes the neutral draw list (OrderList), which the browser's
// page paints on its canvas. Pictures are read here from content/pictures.json and
// the item catalogue: a picture of layers is handed to the page by its path, the rest as the
// shapes, emoji and labels it is made of.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "frontends/common/PictureDescription.h"
#include "frontends/common/SceneCanvas.h"
#include "frontends/common/OrderList.h"

namespace sb {

class Library;

class OrderCanvas final : public SceneCanvas {
public:
    OrderCanvas(Library& library, OrderList& out);

    void BeginFrame() override;
    void EndFrame() override;
    void Panel(const Quad& q) override;
    void Picture(const std::string& path, const Quad& q) override;
    bool HasPicture(const std::string& path) override;
    void RoundRect(float cx, float cy, float w, float h, float radius, Color c) override;
    void Circle(float cx, float cy, float radius, Color c) override;
    bool Label(const LabelDraw& label) override;
    void Glow(float cx, float cy, float w, float h, float radius, float width, Color color) override;
    void PushClip(float left, float top, float right, float bottom) override;
    void PopClip() override;

private:
    const PictureDescription& Describe(const std::string& path);
    void Rect(const Quad& q);
    void Round(float cx, float cy, float w, float h, float radius, Color c, float angle);
    void Emoji(const std::string& emoji, float cx, float cy, float size, float angle, float alpha);
    void Text(const std::string& text, const TextStyle& style, int align, float boxW, float boxH, const Quad& rect,
              float scale);

    Library& library;
    OrderList& out;
    std::map<std::string, PictureDescription> pictures;
};

}  // namespace sb
