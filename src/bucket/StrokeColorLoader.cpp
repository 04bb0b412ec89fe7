/*
 * Sounds the click ahead of the pick, through the shared audio helper.
 */
#include "bucket/StrokeColorLoader.h"

#include "shell/AudioManager.h"

namespace huebloom {

void StrokeColorLoader::BeforePick() { PlayBrushClickIfSoundOn(); }

}  // namespace huebloom
