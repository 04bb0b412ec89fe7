/*
 * Drives the scene runtime through a headless app and checks component callbacks, destruction,
 * lookup by name and tag, and hierarchy edits. Recorder components write entries such as
 * "A.enable" into one shared journal; the lifecycle tests clear it, act, then compare the whole
 * sequence, so a missing, extra or misplaced callback fails. Starts and destruction are deferred,
 * so they show up only after app.Step() has run a frame.
 */
#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/runtime.h"
#include "platform/testing/headless_app.h"
#include "platform/testing/recorder.h"

namespace platform {
namespace {

using testing::HeadlessApp;
using testing::Journal;
using testing::Recorder;
using Calls = std::vector<std::string>;

class SceneTest : public ::testing::Test {
protected:
    // The app member is constructed before SetUp and destroyed after the test body, so entries
    // left by an earlier test's teardown are dropped here.
    void SetUp() override { Journal().clear(); }
    HeadlessApp app;
};

TEST_F(SceneTest, LifecycleThroughAddComponent) {
    struct Case {
        const char* name;
        bool objectActive;
        bool componentEnabled;
        Calls afterAdd;
        Calls afterNextFrame;
    };
    const Case cases[] = {
        {"active object", true, true, {"A.create", "A.enable"}, {"A.start"}},
        {"inactive object defers everything", false, true, {}, {}},
        {"disabled component is created only", true, false, {"A.create"}, {}},
    };
    for (const Case& c : cases) {
        Journal().clear();
        SceneObject* o = CreateObject("A");
        o->SetActive(c.objectActive);
        auto r = std::make_unique<Recorder>();
        r->SetEnabled(c.componentEnabled);
        // The component is built by hand so that its enabled flag is already set when it is
        // attached. The check before the next Step needs create and enable delivered within this
        // call.
        o->AttachComponent(std::move(r), typeid(Recorder), platform::Deliver::Now);
        EXPECT_EQ(Journal(), c.afterAdd) << c.name;
        Journal().clear();
        app.Step();
        EXPECT_EQ(Journal(), c.afterNextFrame) << c.name;
        // The next case reuses the name "A", so this object is removed first; the callbacks this
        // records are wiped by the clear at the top of the loop.
        Destroy(o);
        app.Step();
    }
}

TEST_F(SceneTest, ActivationAndDeactivationOrder) {
    SceneObject* parent = CreateObject("P");
    SceneObject* child = CreateObject("C", parent);
    parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    app.Step();
    Journal().clear();

    parent->SetActive(false);
    EXPECT_EQ(Journal(), (Calls{"P.disable", "C.disable"}));
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own flag is untouched by its parent, which is why reactivating the parent alone
    // brings the child back.
    EXPECT_TRUE(child->ActiveSelf());

    Journal().clear();
    parent->SetActive(true);
    EXPECT_EQ(Journal(), (Calls{"P.enable", "C.enable"})) << "no second create, no second start";
    app.Step();
    // The journal was not cleared before this frame, so an unchanged list proves that no second
    // start came.
    EXPECT_EQ(Journal(), (Calls{"P.enable", "C.enable"}));

    // Destruction: parents before children, each disable then destroy, at the end of the frame.
    Journal().clear();
    Destroy(parent);
    EXPECT_TRUE(Journal().empty());
    app.Step();
    EXPECT_EQ(Journal(), (Calls{"P.disable", "P.destroy", "C.disable", "C.destroy"}));
}

// A component that, during its update, creates another object (as a popup factory does).
class Spawner : public Component {
public:
    // Frames count from 0, so the default of -1 matches no frame and nothing is created.
    int spawnOnFrame = -1;
    int frame = 0;
    void OnUpdate() override {
        // The comparison uses the count before the increment: with spawnOnFrame = 1 the first
        // update compares 0, the second compares 1 and spawns.
        if (frame++ == spawnOnFrame) {
            Journal().push_back("spawn");
            CreateObject("Spawned")->AddComponent<Recorder>();
        }
    }
};

// Enabling and disabling a component, directly or through its object, pairs every enable with one
// disable and starts it once, whichever path delivered the first enable.
TEST_F(SceneTest, SetEnabledPairsEnableWithDisableAndStartsOnce) {
    SceneObject* o = CreateObject("A");
    auto r = std::make_unique<Recorder>();
    r->SetEnabled(false);
    // The object owns the component from here on; c is a borrowed pointer for the steps below,
    // usable until the object is destroyed.
    auto* c = static_cast<Recorder*>(o->AttachComponent(std::move(r), typeid(Recorder), platform::Deliver::Now));
    app.Step();
    EXPECT_EQ(Journal(), (Calls{"A.create"})) << "a disabled component does not start";

    struct Step {
        const char* what;
        std::function<void()> act;
        Calls expected;
    };
    // The rows share one component and run in order, each starting from the state the previous one
    // left, so they cannot be reordered. The destroying row must stay last because o and c dangle
    // after it.
    const Step steps[] = {
        {"enable", [&] { c->SetEnabled(true); }, {"A.enable"}},
        {"next frame starts it", [&] { app.Step(); }, {"A.start"}},
        {"disable", [&] { c->SetEnabled(false); }, {"A.disable"}},
        {"disable again", [&] { c->SetEnabled(false); }, {}},
        {"enable again does not start twice",
         [&] {
             c->SetEnabled(true);
             app.Step();
         },
         {"A.enable"}},
        {"object off", [&] { o->SetActive(false); }, {"A.disable"}},
        {"toggled while the object is off",
         [&] {
             // The component was already told of the disable when its object went off, so clearing
             // its own flag records nothing; switching the object on then finds that flag off and
             // records nothing either.
             c->SetEnabled(false);
             o->SetActive(true);
         },
         {}},
        {"enabled under an active object", [&] { c->SetEnabled(true); }, {"A.enable"}},
        {"destroyed",
         [&] {
             Destroy(o);
             app.Step();
         },
         {"A.disable", "A.destroy"}},
    };
    for (const Step& step : steps) {
        Journal().clear();
        step.act();
        EXPECT_EQ(Journal(), step.expected) << step.what;
    }
}

TEST_F(SceneTest, ObjectMadeMidFrameStartsOnTheNextFrame) {
    CreateObject("S")->AddComponent<Spawner>()->spawnOnFrame = 1;
    app.Step(2);  // frame 0: start; frame 1: spawn
    EXPECT_EQ(Journal(), (Calls{"spawn", "Spawned.create", "Spawned.enable"}));
    app.Step();
    EXPECT_EQ(Journal(), (Calls{"spawn", "Spawned.create", "Spawned.enable", "Spawned.start"}));
}

TEST_F(SceneTest, DestroyIsDeferredAndRefsEmptyAfterwards) {
    SceneObject* o = CreateObject("Doomed");
    auto* r = o->AddComponent<Recorder>();
    Ref<SceneObject> objectRef(o);
    Ref<Recorder> componentRef(r);
    app.Step();

    Destroy(o);
    EXPECT_TRUE(objectRef) << "the object still answers until the end of the frame";
    EXPECT_EQ(FindObject("Doomed"), o);
    EXPECT_TRUE(o->IsDestroying());

    app.Step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(FindObject("Doomed"), nullptr);
}

TEST_F(SceneTest, DestroyingAComponentLeavesItsObject) {
    SceneObject* o = CreateObject("Keep");
    Ref<Recorder> r(o->AddComponent<Recorder>());
    app.Step();
    Journal().clear();
    Destroy(r.Get());
    app.Step();
    // Recorder entries carry the object's name, so these are the component's callbacks; the object
    // itself stays findable.
    EXPECT_EQ(Journal(), (Calls{"Keep.disable", "Keep.destroy"}));
    EXPECT_FALSE(r);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(FindObject("Keep"), o);
}

class Thrower : public Component {
public:
    void OnUpdate() override { throw std::runtime_error("boom"); }
};

class Counter : public Component {
public:
    int updates = 0;
    void OnUpdate() override { ++updates; }
};

TEST_F(SceneTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    CreateObject("Bad")->AddComponent<Thrower>();
    auto* counter = CreateObject("Good")->AddComponent<Counter>();
    app.Step(3);
    // Made between frames, both start and update on each of the three frames.
    EXPECT_EQ(counter->updates, 3);
    EXPECT_TRUE(app.Log().Has(LogLevel::Error, "OnUpdate of Thrower on 'Bad' failed: boom"));
    // One error for each of the three frames: the throwing component keeps being called, and
    // nothing else logged an error.
    EXPECT_EQ(app.Log().Count(LogLevel::Error), 3u);
}

TEST_F(SceneTest, FindByNameIsExactActiveAndInHierarchyOrder) {
    SceneObject* a = CreateObject("Root");
    SceneObject* first = CreateObject("Button_Yes", a);
    SceneObject* second = CreateObject("Button_Yes");
    CreateObject("Button_Yes ");
    EXPECT_EQ(FindObject("Button_Yes"), first);
    first->SetActive(false);
    EXPECT_EQ(FindObject("Button_Yes"), second);
    EXPECT_EQ(FindObject("button_yes"), nullptr);
}

TEST_F(SceneTest, TagLookupFailsForAnUndeclaredTag) {
    SceneObject* popup = CreateObject("Help");
    popup->tag = "PopUp";
    TagLookup found = FindWithTag("PopUp");
    EXPECT_TRUE(found.ok());
    EXPECT_EQ(found.object, popup);

    // A declared tag that no object carries is a valid lookup with a null result, unlike the
    // undeclared tag below, which reports an error.
    TagLookup none = FindWithTag("MainCamera");
    EXPECT_TRUE(none.ok());
    EXPECT_EQ(none.object, nullptr);

    TagLookup bad = FindWithTag("NoSuchTag");
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.error, "Tag: NoSuchTag is not defined.");
}

TEST_F(SceneTest, ReparentingKeepsWorldOrLocalPlacement) {
    SceneObject* parent = CreateObject("Parent");
    parent->transform.localPosition = {10, 0, 0};
    parent->transform.localScale = {2, 2, 2};
    SceneObject* a = CreateObject("A");
    a->transform.localPosition = {4, 2, 0};
    SceneObject* b = CreateObject("B");
    b->transform.localPosition = {4, 2, 0};

    // Under this parent, world x = 10 + 2 * local x. KeepWorld holds world x at 4 and so needs
    // local x = -3, while KeepLocal leaves local x at 4 and moves the object to 18.
    a->SetParent(parent, ParentMode::KeepWorld);
    b->SetParent(parent, ParentMode::KeepLocal);
    EXPECT_NEAR(a->transform.Position().x, 4, 1e-4);
    EXPECT_NEAR(a->transform.Position().y, 2, 1e-4);
    EXPECT_NEAR(a->transform.localPosition.x, -3, 1e-4);
    EXPECT_NEAR(b->transform.Position().x, 18, 1e-4);
    EXPECT_EQ(b->transform.localPosition, Vector3(4, 2, 0));
}

TEST_F(SceneTest, SiblingOrder) {
    SceneObject* p = CreateObject("P");
    SceneObject* a = CreateObject("a", p);
    SceneObject* b = CreateObject("b", p);
    SceneObject* c = CreateObject("c", p);
    EXPECT_EQ(c->SiblingIndex(), 2);
    // The order goes from a, b, c to c, a, b here, then to c, b, a and last to b, c, a.
    c->SetAsFirstSibling();
    EXPECT_EQ(p->Child(0), c);
    a->SetAsLastSibling();
    EXPECT_EQ((std::vector<SceneObject*>{c, b, a}), p->Children());
    b->SetSiblingIndex(0);
    EXPECT_EQ(p->Child(0), b);
    EXPECT_EQ(p->FindChild("a"), a);
    EXPECT_EQ(a->Path(), "P/a");
}

TEST_F(SceneTest, PauseAndQuitOrder) {
    CreateObject("A")->AddComponent<Recorder>();
    app.Step();
    app.app().SetPaused(true);
    app.app().SetPaused(false);
    // Drops what the pause and resume recorded, so the A.pause expected below can only come from
    // Quit.
    Journal().clear();
    app.Quit();
    EXPECT_EQ(Journal(), (Calls{"A.pause", "A.disable", "A.destroy"}));
}

}  // namespace
}  // namespace platform
