// The toolkit as layouts use it: every component type registered by name, its fields read from
// JSON, its event lists bound to methods of other components.
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include "platform/core/layout.h"
#include "platform/core/runtime.h"
#include "platform/ui/uitest_fixture.h"

namespace platform {
namespace {

// Stands in for game code at the receiving end of event lists. Its three methods take no argument,
// a flag and a pointer id, so one component covers three kinds of binding, and calls keeps the
// order in which they arrived.
class Counter : public Component {
public:
    std::vector<std::string> calls;
    void Clicked() { calls.push_back("clicked"); }
    void Changed(bool on) { calls.push_back(on ? "on" : "off"); }
    void Dragging(int id) { calls.push_back("drag " + std::to_string(id)); }
    static void Describe(Fields& f) {
        f.Method("Clicked", &Counter::Clicked).Method("Changed", &Counter::Changed).Method("Dragging", &Counter::Dragging);
    }
};

// Builds objects from JSON text the way a layout file is loaded. The log is captured for the whole
// test, so that load errors can be shown or searched.
class UiLayoutFileTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Both registrations come before any Build, because the builder looks component types up
        // by name.
        RegisterUiComponents();
        ComponentRegistry::Register<Counter>("Counter");
    }
    // Parses, builds, resolves references and then activates, in that order, and returns a pointer
    // to an object the runtime owns.
    SceneObject* Build(const char* text) {
        auto json = ParseJson(text);
        EXPECT_TRUE(json.value.has_value()) << json.error;
        LoadContext ctx("test layout");
        auto root = BuildObject(*json.value, ctx);
        // The message is evaluated only when the check fails, so an empty log does no harm on
        // success.
        EXPECT_EQ(ctx.ErrorCount(), 0) << log.Lines().back().text;
        // Taken before the move below gives up ownership; the object itself stays where it is.
        SceneObject* r = root.get();
        // Event targets are given as paths such as "Menu", which is the root itself, so they are
        // looked up from the scene's roots. This comes before activation, so the bindings are in
        // place when the components wake.
        ctx.Resolve({r}, LoadContext::Paths::FromSceneRoots);
        SceneRuntime::Current().AddRoot(std::move(root), SceneRuntime::Deliver::Later);
        // Activation was put off in the line above and is delivered here, so the tree is live when
        // Build returns.
        SceneRuntime::Current().DeliverActivation(r);
        return r;
    }
    LogCapture log;
};

TEST_F(UiLayoutFileTest, EveryTypeIsRegisteredByName) {
    for (const char* name : {"UiLayer", "Image", "Text", "Button", "Toggle", "ToggleGroup", "Slider", "Scrollbar", "ScrollView",
                             "HorizontalLayoutGroup", "ContentSizeFitter", "RectMask", "EventTrigger"})
        EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
}

// Reads the fields back first and only then taps, so a parsing error shows up apart from an event
// error. At a scale of 1 the button covers 100 to 300 by 100 to 180, and the Sound box 400 to 480
// by 100 to 180.
TEST_F(UiLayoutFileTest, FieldsAndBindingsComeFromTheLayout) {
    SceneObject* root = Build(R"({
      "name": "Menu",
      "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [1280, 720]},
      "components": [{"type": "UiLayer", "sortingOrder": 3, "scaleMode": "ScaleWithScreenSize",
                      "referenceResolution": [1280, 720], "matchWidthOrHeight": 1},
                     {"type": "Counter"}],
      "children": [
        {"name": "Button_Yes",
         "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [100, 100], "sizeDelta": [200, 80]},
         "components": [{"type": "Image", "color": "#FF000080"},
                        {"type": "Button", "pressedColor": "#808080",
                         "onClick": [{"target": "Menu", "component": "Counter", "method": "Clicked"}]},
                        {"type": "EventTrigger",
                         "beginDrag": [{"target": "Menu", "component": "Counter", "method": "Dragging"}]}],
         "children": [{"name": "Caption", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                       "components": [{"type": "Text", "text": "Yes", "fontSize": 30, "alignment": "MiddleCenter"}]}]},
        {"name": "Sound",
         "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [400, 100], "sizeDelta": [80, 80]},
         "components": [{"type": "Image", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.5},
                        {"type": "Toggle", "isOn": true,
                         "onValueChanged": [{"target": "Menu", "component": "Counter", "method": "Changed"}]}]}
      ]})");
    auto* layer = root->GetComponent<UiLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->sortingOrder, 3);
    EXPECT_EQ(layer->scaleMode, UiScaleMode::ScaleWithScreenSize);
    auto* image = root->FindChild("Button_Yes")->GetComponent<Image>();
    // The last pair of hex digits is alpha: 80 is 128.
    EXPECT_EQ(Color32::From(image->color), (Color32{255, 0, 0, 128}));
    auto* text = root->FindChild("Button_Yes/Caption")->GetComponent<Text>();
    EXPECT_EQ(text->text, "Yes");
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    auto* button = root->FindChild("Button_Yes")->GetComponent<Button>();
    EXPECT_EQ(button->targetGraphic.Get(), image) << "a button tints the graphic on its own object by default";
    EXPECT_TRUE(root->FindChild("Sound")->GetComponent<Toggle>()->IsOn());
    EXPECT_EQ(root->FindChild("Sound")->GetComponent<Image>()->type, ImageType::Filled);
    Step();

    auto* counter = root->GetComponent<Counter>();
    // The first tap lands in the button and the second in the Sound box, so exactly two calls are
    // expected.
    Tap({150, 130});
    Tap({420, 120});
    ASSERT_EQ(counter->calls.size(), 2u);
    EXPECT_EQ(counter->calls[0], "clicked");
    // The layout starts the toggle on and gives it no group, so one tap turns it off.
    EXPECT_EQ(counter->calls[1], "off");
    TouchDown(0, {150, 130});
    // A move of 30 upwards stays inside the button but is far enough to begin a drag.
    TouchMove(0, {150, 160});
    TouchUp(0);
    // The number is the id of the touch. Being the last entry, it also shows that letting go after
    // the drag added no click.
    EXPECT_EQ(counter->calls.back(), "drag 0");
}

// Builds without the fixture's Build, which would fail on the very error expected here.
TEST_F(UiLayoutFileTest, BadValuesAreReportedWithThePath) {
    auto json = ParseJson(R"({"name": "L", "components": [{"type": "Image", "fillMethod": "Spiral"}]})");
    ASSERT_TRUE(json.value.has_value());
    LoadContext ctx("bad layout");
    auto root = BuildObject(*json.value, ctx);
    EXPECT_EQ(ctx.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains("Spiral")) << "the unknown enum value is named";
}

}  // namespace
}  // namespace platform
