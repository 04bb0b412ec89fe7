// Shared set-up of the UI toolkit's tests: a headless app (1280 x 720, 60 frames a second), an
// overlay layer at scale 1 on a root object "Canvas", helpers that make rectangles and images, and
// pointer gestures injected through the input layer. Test code only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/input/input.h"
#include "platform/testing/headless_app.h"
#include "platform/ui/ui.h"

namespace platform::uitest {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<testing::HeadlessApp>();
        ASSERT_TRUE(app->Ok());
        canvas = CreateObject("Canvas");
        layer = canvas->AddComponent<UiLayer>();
    }
    void TearDown() override { app.reset(); }

    // A rectangle anchored at its parent's bottom-left corner, covering x0..x1, y0..y1 of it.
    static SceneObject* Box(const std::string& name, SceneObject* parent, float x0, float y0, float x1, float y1) {
        SceneObject* o = CreateObject(name, parent);
        UiRect& r = o->AddRect();
        r.anchorMin = r.anchorMax = Vector2(0, 0);
        r.pivot = Vector2(0, 0);
        r.anchoredPosition = Vector2(x0, y0);
        r.sizeDelta = Vector2(x1 - x0, y1 - y0);
        return o;
    }
    static SceneObject* ImageBox(const std::string& name, SceneObject* parent, float x0, float y0, float x1, float y1) {
        SceneObject* o = Box(name, parent, x0, y0, x1, y1);
        o->AddComponent<Image>();
        return o;
    }

    void Step(int frames = 1) { app->Step(frames); }
    void TouchDown(int id, Vector2 p) {
        Input::InjectTouchDown(id, p);
        Step();
    }
    void TouchMove(int id, Vector2 p) {
        Input::InjectTouchMove(id, p);
        Step();
    }
    void TouchUp(int id) {
        Input::InjectTouchUp(id);
        Step();
    }
    void Tap(Vector2 p) {
        TouchDown(0, p);
        TouchUp(0);
    }

    std::unique_ptr<testing::HeadlessApp> app;
    SceneObject* canvas = nullptr;
    UiLayer* layer = nullptr;
};

}  // namespace platform::uitest
