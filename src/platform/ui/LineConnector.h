#pragma once
#include <array>
#include <optional>

#include "platform/scene/Component.h"
#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"

namespace cb {

class UILine;

// Keeps the UILine on its element running between two elements, wherever they sit in the
// tree: every frame the two ends are taken in world space and brought into the line's own
// units, so the line follows its ends when they (or the line) move. The line's colour and
// thickness are those of the UILine. Without both ends the line has no points.
class LineConnector : public ComponentOf<LineConnector> {
public:
    // Where the line meets an end: its pivot, or the middle of the side of its rectangle that
    // faces the other end (top or bottom when the two lie one above the other, else left or
    // right), so that a line between two rows of boxes runs between the rows and crosses no
    // box. Rectangles that overlap both ways are joined centre to centre.
    enum class Attach { Pivot, Edge };

    std::array<Ref<Element>, 2> endpoints;
    Attach attach = Attach::Pivot;

    // Sets both ends and puts the line there at once.
    void setEndpoints(Element* from, Element* to);
    // Recomputes the line's points from where the ends are now.
    void refresh();
    // The UILine this connector drives (on the same element), if any.
    UILine* line() const;
    // The two ends in world (screen) pixels as drawn, or nothing without both ends.
    std::optional<std::array<Vec2, 2>> worldEnds() const;

    void Start() override { refresh(); }
    void Update() override { refresh(); }

    // endpoints (element paths or null), attach, worldEnds.
    void writeState(Json& out) const override;
};

const char* attachName(LineConnector::Attach a);

}  // namespace cb
