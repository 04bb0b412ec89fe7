// The platform's own chooser for a picture of the user's: the browser's file input (which on a phone
// offers the camera as well as the photos). What the user picks arrives later as bytes in
// core/handedfiles.h, where every way a picture comes in meets the same checks; nothing here reads
// the file. Implemented by the backend: backends/web/picturechooser_web.cpp, and
// backends/desktop/native/picturechooser.cpp, where SDL2 offers no chooser.
#pragma once

namespace platform::backend {

// Opens the chooser; false where there is none.
bool OpenPictureChooser();

}  // namespace platform::backend
