/*
 * Turns an anchor into its name by using the enum value as the index, so table and enum share one
 * order.
 */
#include "platform/ui/TextAnchor.h"

namespace cb {

const char* textAnchorName(TextAnchor a) {
    static const char* const names[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    int i = int(a);
    return (i >= 0 && i < 9) ? names[i] : "UpperLeft";
}

}  // namespace cb
