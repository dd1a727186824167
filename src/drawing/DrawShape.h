#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing/PickerHandler.h"
#include "drawing/SizeHandeler.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/device/Screen.h"
#include "platform/resources/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/UICircle.h"
#include "platform/ui/UILine.h"
#include "shell/MouseOverDetector.h"

namespace cb {

// The drawing board's engine: presses and drags on DrawBoard become drawn elements under it
// in the current draw mode (free drawing, a line, filled shapes, a spotlight mask, or erasing),
// coloured with the picker's colour at the opacity control's alpha. Every drawn element can
// be erased by a tap in Erase mode; scene buttons delete the last one or all.
//
// Pointer positions are screen pixels. Sizes and line points are converted to the board's and
// the canvas's units, so that what is drawn lies under the drag on any window; at 1440 x 900
// both are the pixels themselves.
class DrawShape : public ComponentOf<DrawShape> {
public:
    static constexpr int kModeCount = 16;
    // The name of a mode ("" outside 0 to 15): scenes name their mode controls after it.
    static std::string modeName(int32_t id);

    Camera cam;
    Ref<Element> DrawBoard;
    Ref<MouseOverDetector> _MouseOverDetector;
    std::vector<Ref<Element>> AllShapesList;
    Ref<PickerHandler> _PickerHandler;
    Color CurActiveColor = Color::white();
    Ref<UILine> Currnt_lineRenderer_pointer;
    Ref<UICircle> Currnt_Circle_pointer;
    Ref<Image> Currnt_Shape_pointer_image;
    Ref<Element> Currnt_Shape_pointer_RectTransorm;
    int32_t CurrentShapeSorting = -1;
    Ref<Element> NewShape;
    Ref<Element> FreeDrawNewParentShape;
    Vec3 start{0, 0, 0};
    Vec3 start_Local{0, 0, 0};
    Vec3 end{50, 50, 0};
    Vec3 end_Local{50, 50, 0};
    bool IsDrawing = false;
    int32_t DrawModID = 0;
    Ref<SizeHandeler> _SizeHandeler;
    Ref<SizeHandeler> _AlphaHandeler;
    int32_t outLineThikns = 3;
    float AlphaDegree = 10;
    // Indexed by mode ID; entries 5 to 12, 14 and 15 are drawn.
    std::vector<std::shared_ptr<Sprite>> ShapesSprite;
    std::array<std::string, kModeCount> ShapesNames;
    float MaskOutterSize = 2000;
    float MaskInnerSize = 50;
    float MaskInnerOutOriginalDistance = 0;
    float MaskInnerOutOriginalPercentage = 0;
    float TemporaryShapeWidth = 0;
    float TemporaryShapeHight = 0;

    void Start() override;
    // Press, move and release, in that order, all in the same frame.
    void Update() override;

    // Scene controls. A mode change ends an element still drawing where the pointer is.
    void SetActiveDrawMod(int32_t id);
    void DeleteLastShape();
    void DeleteAllShapes();
    // Refused while drawing.
    void DeleteShape(Element* GO_Shape);
    // The click handler of every drawn element: deletes it in Erase mode only.
    void TryToDeleteShape(Element* GO_Shape);

    void SetOnClickPoint();
    void SetOnRealeasPoint();
    void CreateNewFreeDrawParentShape(const std::string& name);
    void createNewShape(const std::string& name);
    void StartNew_Drawing_Shape();
    void ChangeEndOfDraw();
    void Line_ClearPoints();
    void UpdateShapeWidthHight();
    void SetShape_XY();
    void UpdateColor();
    void UpdateAlphaDegree();
    void UpdateOutLineThikns();

    void writeState(Json& out) const override;

private:
    Routine WaiteBeforStartDrwaing();
    // A click handler on e (no tint of its own) that offers e to TryToDeleteShape.
    void addDeleteHandler(Element* e);
    // Screen pixels to the board's units.
    Vec2 boardUnits(Vec2 pixels) const;
    // Screen pixels to canvas pixels, the units of a screen-space line.
    static Vec2 canvasPoint(Vec3 screen);
};

}  // namespace cb
