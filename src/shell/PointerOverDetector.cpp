/*
 * Turns pointer enter and exit events into a flag that holds its value between them.
 */
#include "shell/PointerOverDetector.h"

namespace cb {

void PointerOverDetector::OnPointerEnter(PointerEventData&) { IsMousOver = true; }

void PointerOverDetector::OnPointerExit(PointerEventData&) { IsMousOver = false; }

void PointerOverDetector::writeState(Json& out) const { out["IsMousOver"] = IsMousOver; }

}  // namespace cb
