#include "scenes/SceneRegistry.h"

namespace cb {

void registerAppScenes() {}

}  // namespace cb
