#include "drawing/DrawShape.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/device/Input.h"
#include "platform/scene/Canvas.h"
#include "platform/ui/Button.h"

namespace cb {
namespace {

// What a mode makes on a press and how it follows the pointer.
enum class Draws {
    Stroke,   // a group of two-point segments, each move ending one and starting the next
    Line,     // one line from the press point to the pointer
    Box,      // a plain image, top-left corner at the press point, sized by the drag
    Square,   // as Box, as high as it is wide
    Circle,   // an ellipse centred on the press point, its box sized by the drag
    Picture,  // as Box, showing the mode's shape picture
    Mask,     // the mask picture, 40 times the drag box, its window over the drag box
    Nothing,  // erasing: taps on drawn elements delete them
};

struct DrawMode {
    const char* name;  // also the first part of every element drawn in the mode
    Draws draws;
};

// Indexed by mode ID.
constexpr DrawMode kModes[DrawShape::kModeCount] = {
    {"FreeDraw", Draws::Stroke},   {"Line", Draws::Line},       {"Rectangle", Draws::Box},
    {"Square", Draws::Square},     {"Circle", Draws::Circle},   {"Oval", Draws::Picture},
    {"Triangel", Draws::Picture},  {"Pentagon", Draws::Picture}, {"Hexagon", Draws::Picture},
    {"Star", Draws::Picture},      {"Heart", Draws::Picture},   {"Diamond", Draws::Picture},
    {"Mask", Draws::Mask},         {"Erase", Draws::Nothing},   {"Arrow", Draws::Picture},
    {"Crescent", Draws::Picture},
};

constexpr int kEraseMode = 13;

bool validMode(int32_t id) { return id >= 0 && id < DrawShape::kModeCount; }
Draws drawsOf(int32_t id) { return validMode(id) ? kModes[id].draws : Draws::Nothing; }
bool drawsLine(int32_t id) { return drawsOf(id) == Draws::Stroke || drawsOf(id) == Draws::Line; }

std::string point(const char* what, Vec3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s: (%.1f, %.1f, %.1f)", what, p.x, p.y, p.z);
    return buf;
}

const char* flag(bool b) { return b ? "True" : "False"; }

}  // namespace

std::string DrawShape::modeName(int32_t id) { return validMode(id) ? kModes[id].name : ""; }

void DrawShape::Start() {
    for (int i = 0; i < kModeCount; ++i) ShapesNames[size_t(i)] = kModes[i].name;
    cam = Camera{};
    IsDrawing = false;
    CurrentShapeSorting = -1;
    MaskInnerOutOriginalDistance = MaskOutterSize / 2 - MaskInnerSize / 2;
    MaskInnerOutOriginalPercentage = MaskOutterSize / MaskInnerSize;
}

void DrawShape::Update() {
    MouseOverDetector* over = _MouseOverDetector.get();
    if (Input::GetMouseButtonDown(0) && !IsDrawing && over && over->isOver) {
        ++CurrentShapeSorting;
        if (DrawModID == 0) {
            CreateNewFreeDrawParentShape(ShapesNames[0]);
            SetOnClickPoint();
            StartNew_Drawing_Shape();
        } else {
            SetOnClickPoint();
            StartCoroutine(WaiteBeforStartDrwaing());
        }
        Log::debug("Pressed left click.");
    }
    // Only horizontal movement counts as a move.
    if (Input::GetAxis("Mouse X") != 0 && IsDrawing) {
        ChangeEndOfDraw();
        // Off the board the last segment keeps its start and follows the pointer; the next
        // one starts where it ends once the pointer is back.
        if (DrawModID == 0 && over && over->isOver) {
            SetOnClickPoint();
            StartNew_Drawing_Shape();
        }
        Log::debug("Mouse moved");
    }
    if (Input::GetMouseButtonUp(0) && IsDrawing) {
        IsDrawing = false;
        ChangeEndOfDraw();
    }
}

Routine DrawShape::WaiteBeforStartDrwaing() {
    // A release before the wait is over finds nothing drawing: the element then starts, and
    // follows the pointer until the button next goes up.
    co_await WaitForSeconds(0.1);
    StartNew_Drawing_Shape();
}

void DrawShape::SetActiveDrawMod(int32_t id) {
    if (!validMode(id)) {
        Log::debug("Draw mode " + std::to_string(id) + " is not one of 0 to 15; the mode stays " +
                   std::to_string(DrawModID));
        return;
    }
    // An element still drawing (a press let go within the wait) ends where the pointer is:
    // followed in another mode, the last element of that mode would move instead.
    if (IsDrawing && id != DrawModID) {
        IsDrawing = false;
        ChangeEndOfDraw();
    }
    DrawModID = id;
    Log::debug("Change current draw mod: " + std::to_string(id));
}

void DrawShape::DeleteLastShape() {
    // Elements destroyed by others (the scene ending) are dropped on the way.
    while (!AllShapesList.empty() && !AllShapesList.back()) AllShapesList.pop_back();
    if (!AllShapesList.empty()) DeleteShape(AllShapesList.back().get());
}

void DrawShape::DeleteAllShapes() {
    if (IsDrawing) return;
    for (size_t i = AllShapesList.size(); i-- > 0;) {
        if (i >= AllShapesList.size()) continue;
        if (Element* e = AllShapesList[i].get())
            DeleteShape(e);
        else
            AllShapesList.erase(AllShapesList.begin() + ptrdiff_t(i));
    }
}

void DrawShape::DeleteShape(Element* GO_Shape) {
    if (IsDrawing || !GO_Shape) return;
    Log::debug(std::string("XXXXXXXXXXXXXXXXXXX Delete from DeleteShape and IsDrawing: ") + flag(IsDrawing) +
               " DrawModID= " + std::to_string(DrawModID));
    for (size_t i = AllShapesList.size(); i-- > 0;)
        if (AllShapesList[i].get() == GO_Shape) {
            AllShapesList.erase(AllShapesList.begin() + ptrdiff_t(i));
            break;
        }
    GO_Shape->destroy();
}

void DrawShape::TryToDeleteShape(Element* GO_Shape) {
    if (DrawModID != kEraseMode || IsDrawing) return;
    Log::debug(std::string("XXXXXXXXXXXXXXXXXXX Delete from TryToDeleteShape and IsDrawing: ") + flag(IsDrawing) +
               " DrawModID= " + std::to_string(DrawModID));
    DeleteShape(GO_Shape);
}

void DrawShape::SetOnClickPoint() {
    Vec2 p = Input::mousePosition();
    Camera::Point w = cam.ScreenToWorldPoint({p.x, p.y, 0});
    start = {w.x, w.y, 0};
    start_Local = {p.x, p.y, 0};
    Log::debug(point("start", start) + " " + point("start_Local", start_Local));
}

void DrawShape::SetOnRealeasPoint() {
    Vec2 p = Input::mousePosition();
    Camera::Point w = cam.ScreenToWorldPoint({p.x, p.y, 0});
    end = {w.x, w.y, 0};
    end_Local = {p.x, p.y, 0};
    Log::debug(point("end", end) + " " + point("end_Local", end_Local));
}

void DrawShape::CreateNewFreeDrawParentShape(const std::string& name) {
    Element* board = DrawBoard.get();
    if (!board) return;
    Element* group = board->addChild(name + " @ " + std::to_string(CurrentShapeSorting));
    // An empty box: only its segments take the pointer, and a tap on any of them reaches the
    // group's handler. Its image is no target either: an empty box still holds its one point.
    group->sizeDelta = {0, 0};
    group->setPosition(start.xy());
    FreeDrawNewParentShape = group;
    AllShapesList.emplace_back(group);
    auto* image = group->add<Image>();
    image->color = Color::clear();
    image->raycastTarget = false;
    addDeleteHandler(group);
}

void DrawShape::createNewShape(const std::string& name) {
    Element* parent = DrawModID == 0 && FreeDrawNewParentShape ? FreeDrawNewParentShape.get() : DrawBoard.get();
    if (!parent) return;
    Element* e = parent->addChild(name + " @ " + std::to_string(CurrentShapeSorting));
    // Nothing shows before the first move gives it a size.
    e->sizeDelta = {0, 0};
    e->setPosition(start.xy());
    NewShape = e;
}

void DrawShape::StartNew_Drawing_Shape() {
    MouseOverDetector* over = _MouseOverDetector.get();
    if (!over || !over->isOver || DrawModID == kEraseMode || !validMode(DrawModID)) return;
    IsDrawing = true;
    SetOnRealeasPoint();
    UpdateColor();
    NewShape = nullptr;
    createNewShape(ShapesNames[size_t(DrawModID)]);
    Element* e = NewShape.get();
    if (!e) return;
    switch (drawsOf(DrawModID)) {
        case Draws::Stroke:
        case Draws::Line: {
            auto* line = e->add<UILine>();
            line->screenSpacePoints = true;
            line->raycastTarget = true;  // along its band, for erasing
            Currnt_lineRenderer_pointer = line;
            ChangeEndOfDraw();
            line->color = CurActiveColor;
            UpdateOutLineThikns();
            line->lineThickness = float(outLineThikns);
            // First among its siblings: beneath everything drawn before.
            e->setSiblingIndex(-CurrentShapeSorting);
            break;
        }
        case Draws::Circle: {
            auto* circle = e->add<UICircle>();
            Currnt_Circle_pointer = circle;
            Currnt_Shape_pointer_RectTransorm = e;
            ChangeEndOfDraw();
            circle->color = CurActiveColor;
            UpdateOutLineThikns();
            e->setSiblingIndex(-CurrentShapeSorting);
            break;
        }
        case Draws::Box:
        case Draws::Square:
        case Draws::Picture:
        case Draws::Mask: {
            auto* img = e->add<Image>();
            Currnt_Shape_pointer_image = img;
            Currnt_Shape_pointer_RectTransorm = e;
            // A missing picture draws a plain filled image, as Rectangle and Square do.
            if (DrawModID >= 5 && size_t(DrawModID) < ShapesSprite.size()) img->sprite = ShapesSprite[size_t(DrawModID)];
            e->anchorMin = e->anchorMax = e->pivot = {0, 1};
            SetShape_XY();
            img->color = CurActiveColor;
            break;
        }
        case Draws::Nothing: break;
    }
    if (DrawModID != 0) {
        AllShapesList.emplace_back(e);
        addDeleteHandler(e);
    }
    Log::debug("Done Adding");
}

void DrawShape::ChangeEndOfDraw() {
    SetOnRealeasPoint();
    if (drawsLine(DrawModID)) {
        try {
            Line_ClearPoints();
        } catch (...) {
        }
        if (UILine* line = Currnt_lineRenderer_pointer.get())
            line->points = {canvasPoint(start_Local), canvasPoint(end_Local)};
    } else if (DrawModID >= 2) {
        UpdateShapeWidthHight();
        SetShape_XY();
    }
}

void DrawShape::Line_ClearPoints() {
    if (UILine* line = Currnt_lineRenderer_pointer.get()) line->points.clear();
}

void DrawShape::UpdateShapeWidthHight() {
    Element* box = Currnt_Shape_pointer_RectTransorm.get();
    if (!box) return;
    const float H = float(Screen::height());
    float width = float(int(std::fabs(end_Local.x - start_Local.x)));
    float height = float(int(std::fabs((H - start_Local.y) - (H - end_Local.y))));
    if (DrawModID == 12) {
        width *= MaskInnerOutOriginalPercentage;
        height *= MaskInnerOutOriginalPercentage;
        // A window under 50 pixels either way shows nothing. A clear mask (so too one at
        // opacity 0) would still cover 40 times its box, so it takes no pointer then: taps
        // reach what lies beneath it.
        bool clear = width < MaskOutterSize || height < MaskOutterSize;
        if (Image* img = Currnt_Shape_pointer_image.get()) {
            img->color = clear ? Color::clear() : CurActiveColor;
            img->raycastTarget = img->color.a > 0;
        }
    }
    if (DrawModID == 3) height = width;
    TemporaryShapeWidth = width;
    TemporaryShapeHight = height;
    box->sizeDelta = boardUnits({width, height});
}

void DrawShape::SetShape_XY() {
    Element* box = Currnt_Shape_pointer_RectTransorm.get();
    if (!box) return;
    if (DrawModID == 12) {
        float w = TemporaryShapeWidth / MaskOutterSize, h = TemporaryShapeHight / MaskOutterSize;
        box->setPosition({start_Local.x - MaskInnerOutOriginalDistance * w, start_Local.y + MaskInnerOutOriginalDistance * h});
    } else {
        box->setPosition(start_Local.xy());
    }
}

void DrawShape::UpdateColor() {
    PickerHandler* picker = _PickerHandler.get();
    if (picker) picker->UpdateCurrentColor();
    UpdateAlphaDegree();
    Color c = picker ? picker->CurrentActiveColor : CurActiveColor;
    CurActiveColor = {c.r, c.g, c.b, std::min(AlphaDegree, 1.f)};
}

void DrawShape::UpdateAlphaDegree() {
    if (SizeHandeler* alpha = _AlphaHandeler.get()) {
        alpha->UpdateValue();
        AlphaDegree = float(alpha->CurrentSize) / 10.f;
    }
}

void DrawShape::UpdateOutLineThikns() {
    if (SizeHandeler* size = _SizeHandeler.get()) {
        size->UpdateValue();
        outLineThikns = size->CurrentSize;
    }
    Log::debug("outLineThikns: " + std::to_string(outLineThikns));
}

void DrawShape::addDeleteHandler(Element* e) {
    auto* button = e->add<Button>();
    button->transition = Selectable::Transition::None;  // a drawn element keeps its colour
    Ref<DrawShape> me(this);
    Ref<Element> target(e);
    button->onClick.AddListener([me, target] {
        if (DrawShape* d = me.get())
            if (Element* t = target.get()) d->TryToDeleteShape(t);
    });
}

Vec2 DrawShape::boardUnits(Vec2 pixels) const {
    Element* board = DrawBoard.get();
    Vec2 s = board ? board->lossyScale() : Vec2{1, 1};
    return {s.x != 0 ? pixels.x / s.x : pixels.x, s.y != 0 ? pixels.y / s.y : pixels.y};
}

Vec2 DrawShape::canvasPoint(Vec3 screen) { return Vec2{screen.x, screen.y} / Canvas::scaleFactor(); }

void DrawShape::writeState(Json& out) const {
    out["DrawModID"] = DrawModID;
    out["DrawModName"] = validMode(DrawModID) ? kModes[DrawModID].name : "";
    out["CurrentShapeSorting"] = CurrentShapeSorting;
    out["IsDrawing"] = IsDrawing;
    out["CurActiveColor"] = CurActiveColor;
    out["outLineThikns"] = outLineThikns;
    out["AlphaDegree"] = AlphaDegree;
    out["start_Local"] = start_Local;
    out["end_Local"] = end_Local;
    out["TemporaryShapeWidth"] = TemporaryShapeWidth;
    out["TemporaryShapeHight"] = TemporaryShapeHight;
    Json shapes = Json::array();
    for (const auto& s : AllShapesList)
        if (s) shapes.push(s->name);
    out["AllShapesList"] = std::move(shapes);
}

}  // namespace cb
