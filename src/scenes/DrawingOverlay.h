#pragma once
#include "platform/core/Math.h"

namespace cb {

class Button;
class Element;
class Scene;

// The drawing board over a scene, as a new root "DrawingOverlay": build it after every other
// root so that it lies above everything. Closed (inactive) when the scene starts; closing it
// keeps the drawing until the scene ends. Its tool bar "DrawToolBar" runs along the top edge
// (mode buttons named "Mode" + the mode's name, DeleteLastShape, DeleteAllShapes, the colour
// picker with its parts named after PickerHandler's fields, the size controls _SizeHandeler
// and _AlphaHandeler, and CloseDrawingBoard); the rest of the screen is DrawBoard, which
// takes every press below the tool bar.
Element* buildDrawingOverlay(Scene& scene);

// "PenButton" on `parent`, which opens the overlay (the shape pictures are loaded then, the
// first time).
Button* drawingPenButton(Element* parent, Element* overlay, Vec2 anchor, Vec2 position);

}  // namespace cb
