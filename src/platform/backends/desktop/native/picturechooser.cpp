#include "platform/services/picturechooser.h"

namespace platform::backend {

// SDL2 has no file dialog and Debian's portable ones would pull a toolkit into the app; the desktop
// takes pictures dropped on the window or named on the command line instead.
bool OpenPictureChooser() { return false; }

}  // namespace platform::backend
