// App-wide state every screen reads: the scene stack (its size is the depth), the current mode's
// name, the popup, scrolling and internet flags, the last picked picture and the popup texts; plus
// two lookups the popups use. It owns no objects and does no navigation itself (SceneFader does).
// Relies on the scene runtime for lookups by name and tag.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene.h"

namespace platform {
class Material;
}

namespace huebloom {

// Depths of the scene stack, as the screens test them.
inline constexpr int kDepthMainMenu = 1;
inline constexpr int kDepthGallery = 2;  // also the Splash screen
inline constexpr int kDepthPainting = 3;

class GlobalVariables {
public:
    // The path of scene names from the main menu to the screen shown now; back() is the top.
    static std::vector<std::string> currentScene;
    // Name of the active PaintType; empty until a mode button is pressed.
    static std::string currentPaintCategory;
    static bool isGoingBack;
    static bool isPopUpOpen;
    static bool isScrolling;
    static bool isInternetAvailable;
    static int32_t drawingNo;
    static platform::Ref<platform::SceneObject> lastClickedDrawingInMenu;
    static std::shared_ptr<platform::Material> pixelImageMaterial;
    static std::string rateUsOpen;  // "Setting" or "Back_Click"
    static std::string popUpText;   // what the simple text popup shows
    static std::string lastPopUp;   // reopened after a successful internet re-check

    static int Depth() { return static_cast<int>(currentScene.size()); }
    // The scene on top of the stack, or empty at depth 0.
    static std::string TopScene() { return currentScene.empty() ? std::string() : currentScene.back(); }
    static bool CategoryIs(std::string_view name) { return currentPaintCategory == name; }

    // The component T of the first active object named exactly `name`; null when there is no such
    // object or it lacks T.
    template <class T>
    static T* FindObjectWithComponent(std::string_view name) {
        platform::SceneObject* o = platform::FindObject(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* FindObjectWithComponent(std::string_view name, platform::SceneObject** found) {
        platform::SceneObject* o = platform::FindObject(name);
        if (found) *found = o;
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Destroys one object carrying `tag`. No such object is normal; a search that fails (a tag the
    // app never declared) logs a warning "Can not find Object with tag - " + the reason.
    static void DestroyObjectWithTag(std::string_view tag);

    // Back to the values of a fresh process (tests).
    static void ResetForTesting();
};

}  // namespace huebloom
