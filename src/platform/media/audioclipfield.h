// How a layout names an audio clip: the field reader that lets components declare AudioClipHandle
// fields. It loads the clip when the layout is read and reports a missing clip as a layout error.
// Relies on platform/media/audio.h and platform/core/layout.h.
#pragma once

#include "platform/core/layout.h"
#include "platform/media/audio.h"

namespace platform {
// Layout value of a clip: a path under resources/audio/, as {"path": "menu_loop", "kind": "Music"}
// (or "Sound"), or as plain text, which loads a sound unless the path starts with "Music/".
template <>
struct FieldTraits<AudioClipHandle> {
    static bool Read(const Json& j, AudioClipHandle& out, LoadContext& ctx, std::string& err);
};
}  // namespace platform
