// A user-interface layer: the component on the root object of a tree of UI objects that lays the
// tree out, draws it in screen space and offers its elements to the pointer. An overlay layer's world
// space is the screen in pixels (origin bottom-left) and its root rectangle is the screen divided by
// the scale factor; a camera layer sits in front of a camera and covers its view. The scaler turns a
// reference resolution into that scale factor, matching the screen's width, height or a blend of
// both. A layer below another layer's object is not a layer of its own: its parent lays it out and
// draws it. Drawing goes through the draw list (drawlist.h); the pointer side is the event system's.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/camera.h"
#include "platform/render/drawlist.h"
#include "platform/ui/graphic.h"
#include "platform/core/scene.h"

namespace platform {

enum class UiRenderMode { Overlay, Camera };
enum class UiScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class UiLayer : public Component, public LayerDrawer {
public:
    UiRenderMode renderMode = UiRenderMode::Overlay;
    Ref<Camera> camera;         // camera mode: the camera it is drawn through
    float planeDistance = 100;  // camera mode: distance of the layer in front of the camera
    int sortingOrder = 0;
    UiScaleMode scaleMode = UiScaleMode::ConstantPixelSize;
    float scaleFactor = 1;  // constant pixel size: canvas units to pixels
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;  // 0: match the width, 1: the height, between: a logarithmic blend
    bool pointerInput = true;      // its elements can be hit by pointers

    static void Describe(Fields& f);

    ~UiLayer() override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    // LayerDrawer
    int SortingOrder() const override { return sortingOrder; }
    const Camera* TargetCamera() const override;
    void Draw(DrawList& list) override;

    // Through a camera that exists; otherwise the layer is drawn as an overlay.
    bool UsesCamera() const;
    float EffectiveScaleFactor() const;
    // False for a layer below another layer's object (see the top of this file).
    bool IsRootLayer() const;
    // Sets the root object's rectangle and transform from the screen (or camera) and the scale
    // factor; returns the root's own rectangle.
    Rect DriveRoot();
    // Lays out the whole tree and records its elements in drawing order.
    void LayoutTree();

    // From this layer's world space to screen pixels, and back onto the plane of an object's
    // rectangle (in that object's local space); nothing when the plane is edge-on.
    Vector2 WorldToScreen(const Vector3& world) const;
    std::optional<Vector2> ScreenToLocal(const SceneObject* object, Vector2 screen) const;

    // One drawn element of the last layout: where it is and what clips it.
    struct Element {
        Ref<Graphic> graphic;
        glm::mat4 world{1.0f};
        Rect rect;                      // the element's own rectangle
        std::array<Vector2, 4> screen;  // its corners on screen: bottom-left, top-left, top-right, bottom-right
        std::optional<Rect> clip;       // screen pixels; set under a rectangular clip
    };
    const std::vector<Element>& Elements() const { return elements_; }

    // Enabled root layers, in the order they were enabled.
    static std::vector<UiLayer*> RootLayers();
    // Every enabled layer (nested ones too), in the order they were enabled, read in place.
    static const std::vector<UiLayer*>& EnabledLayers();
    // The root layer whose tree holds `object` (null outside every layer).
    static UiLayer* Of(const SceneObject* object);
    // The frame's layout phase: every root layer lays out its tree.
    static void LayoutAll();

    // The size in pixels the layer covers: the screen, or its camera's pixel rectangle.
    Vector2 PixelSize() const;

private:
    // The camera-dependent parts (uilayer_camera.cpp).
    static void DescribeCamera(Fields& f);
    void PlaceRoot(float scale, Vector2 pixelSize);
    glm::mat4 RootWorld() const;
    void ScreenRay(Vector2 screen, Vector3& origin, Vector3& direction) const;

    CameraView cameraView_;  // camera mode: the camera's mapping when the layer was last placed
    bool viewFromCamera_ = false;
    std::vector<Element> elements_;
    std::vector<DrawVertex> scratch_;
    std::vector<DrawVertex> unshared_;
    std::vector<uint32_t> unsharedIndices_;
    bool registered_ = false;
};

}  // namespace platform
