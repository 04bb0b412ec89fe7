/*
 * The tests write JSON layouts into a temporary resources folder, start a headless app on that
 * folder, load scenes or copy templates, and compare the built objects, the error log and the
 * lifecycle journal with what the JSON asked for. Small component types defined here give the
 * loader fields to fill, methods to bind and lifecycle calls to observe. Files go out before the
 * load that reads them, and the app must be started before any load. The type registry, the
 * journal and the template cache outlive a single test, so the fixture clears the last two each
 * time. The closing depth test needs no app: it calls the parser and the builder directly.
 */
#include "platform/core/layout.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/resources.h"
#include "platform/core/runtime.h"
#include "platform/testing/headless_app.h"
#include "platform/testing/recorder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::HeadlessApp;
using testing::Journal;
using testing::Recorder;

// Layouts reach these values only through the name table in Probe::Describe, so an enumerator
// added here also needs an entry there, or its name is reported as unknown.
enum class Mode { Brush, Bucket, Pixel, Splash };

// A target for the loader with fields of many kinds, and bindable methods covering no argument, a
// number, a text and a flag.
class Probe : public Component {
public:
    float speed = 0;
    int count = 0;
    bool flag = false;
    std::string label;
    Color tint;
    Vector2 size{0, 0};
    Mode mode = Mode::Brush;
    std::vector<float> steps;
    Ref<SceneObject> other;
    // The path in the layout names an object; the loader then takes the Probe found on it, and
    // reports an error if there is none.
    Ref<Probe> peer;
    // Each entry is filled in late through the address of its element, so the list must not be
    // resized between reading the field and resolving references.
    std::vector<Ref<SceneObject>> items;
    EventList onClick;

    // Not described to the loader, so no layout can set it; it keeps the calls in the order they
    // arrived.
    std::vector<std::string> calls;
    void Hit() { calls.push_back("Hit"); }
    void HitNumber(int n) { calls.push_back("HitNumber " + std::to_string(n)); }
    void HitText(const std::string& t) { calls.push_back("HitText " + t); }
    void HitFlag(bool b) { calls.push_back(b ? "HitFlag on" : "HitFlag off"); }

    // Register calls this once per registration to fill the type's field and method tables. The
    // strings are the keys layouts use, independent of the C++ member names.
    static void Describe(Fields& f) {
        f.Field("speed", &Probe::speed)
            .Field("count", &Probe::count)
            .Field("flag", &Probe::flag)
            .Field("label", &Probe::label)
            .Field("tint", &Probe::tint)
            .Field("size", &Probe::size)
            .Enum("mode", &Probe::mode,
                  {{"Brush", Mode::Brush}, {"Bucket", Mode::Bucket}, {"Pixel", Mode::Pixel}, {"Splash", Mode::Splash}})
            .Field("steps", &Probe::steps)
            .Field("other", &Probe::other)
            .Field("peer", &Probe::peer)
            .Field("items", &Probe::items)
            .Field("onClick", &Probe::onClick)
            .Method("Hit", &Probe::Hit)
            .Method("HitNumber", &Probe::HitNumber)
            .Method("HitText", &Probe::HitText)
            .Method("HitFlag", &Probe::HitFlag);
    }
};

// Reads its peer in OnCreate: the whole tree and its references must exist by then.
class PeerReader : public Component {
public:
    Ref<Probe> peer;
    std::string seen;
    static void Describe(Fields& f) { f.Field("peer", &PeerReader::peer); }
    // Copies the label at creation time, so a reference resolved too late would leave "(none)"
    // here even if peer became valid afterwards.
    void OnCreate() override { seen = peer ? peer->label : "(none)"; }
};

class LayoutTest : public ::testing::Test {
protected:
    // Registration is static and not tied to an app, so once for the whole suite is enough. The
    // strings are what layouts give as "type".
    static void SetUpTestSuite() {
        ComponentRegistry::Register<Probe>("Probe");
        ComponentRegistry::Register<PeerReader>("PeerReader");
        ComponentRegistry::Register<Recorder>("Recorder");
    }
    // Creates the folders first because opening an output stream does not create them. The process
    // id keeps parallel test processes out of each other's files.
    void SetUp() override {
        Journal().clear();
        root = fs::temp_directory_path() / ("huebloom-layout-" + std::to_string(::getpid()));
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "PopUps");
        Write("tags.json", R"(["Untagged", "PopUp"])");
        // Tests may write different text under the same template path, and a cached parse would
        // hide the new file.
        ClearTemplateCache();
    }
    // The app goes first, so nothing is still running on the folder when it is deleted.
    void TearDown() override {
        app.reset();
        fs::remove_all(root);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read straight away.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    void Start() {
        testing::HeadlessOptions o;
        o.resourcesDir = root;
        app = std::make_unique<HeadlessApp>(o);
    }

    fs::path root;
    std::unique_ptr<HeadlessApp> app;
};

TEST_F(LayoutTest, FieldsReferencesEnumsListsAndBindings) {
    // "peer" names a root that comes later in the file, which works only because references wait
    // until the whole tree exists. The last binding has no "arg", so it depends on the value
    // passed to Invoke.
    Write("scenes/probe.json", R"({"objects": [
      {"name": "Canvas", "layer": 5, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "children": [
        {"name": "Panel", "tag": "PopUp", "components": [
          {"type": "Probe", "speed": 2.5, "count": 3, "flag": true, "label": "hello", "tint": "FF800080",
           "size": [10, 20], "mode": "Pixel", "steps": [1, 2, 3], "other": "Canvas/Panel/Button_Yes",
           "peer": "Other", "items": ["Canvas", "Other"],
           "onClick": [{"target": "Other", "component": "Probe", "method": "Hit"},
                       {"target": "Other", "component": "Probe", "method": "HitNumber", "arg": 3},
                       {"target": "Other", "component": "Probe", "method": "HitText", "arg": "x"},
                       {"target": "Other", "component": "Probe", "method": "HitFlag"}]}],
         "children": [{"name": "Button_Yes"}]}]},
      {"name": "Other", "active": true, "components": [{"type": "Probe", "label": "other"},
                                                       {"type": "PeerReader", "peer": "Other"}]}
    ]})");
    Start();
    app->LoadScene("probe");
    EXPECT_EQ(app->Log().Count(LogLevel::Error), 0u);

    SceneObject* panel = FindObject("Panel");
    ASSERT_NE(panel, nullptr);
    auto* p = panel->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->count, 3);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hello");
    // The text splits into pairs: FF is 255, 80 is 128, 00 is 0 and the final 80 is alpha 128.
    EXPECT_EQ(Color32::From(p->tint), (Color32{255, 128, 0, 128}));
    EXPECT_EQ(p->size, Vector2(10, 20));
    EXPECT_EQ(p->mode, Mode::Pixel);
    EXPECT_EQ(p->steps, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(p->other.Get(), FindObject("Button_Yes"));
    SceneObject* other = FindObject("Other");
    EXPECT_EQ(p->peer.Get(), other->GetComponent<Probe>());
    ASSERT_EQ(p->items.size(), 2u);
    EXPECT_EQ(p->items[1].Get(), other);
    EXPECT_EQ(panel->tag, "PopUp");
    EXPECT_EQ(FindObject("Canvas")->layer, 5);
    EXPECT_EQ(other->GetComponent<PeerReader>()->seen, "other");

    // Bindings with their own "arg" keep it, so 3 and "x" arrive despite the true passed here.
    // HitFlag has none and receives true; a missing argument would convert to false and log
    // "HitFlag off".
    p->onClick.Invoke(true);
    EXPECT_EQ(other->GetComponent<Probe>()->calls, (std::vector<std::string>{"Hit", "HitNumber 3", "HitText x", "HitFlag on"}));
}

TEST_F(LayoutTest, BadLayoutsAreReportedWithFileAndPathAndLoadingGoesOn) {
    Write("scenes/bad.json", R"({"objects": [
      {"name": "Root", "children": [
        {"name": "Child", "components": [
          {"type": "NoSuchType"},
          {"type": "Probe", "speeed": 1, "count": "three", "mode": "Crayon", "peer": "Nowhere",
           "onClick": [{"target": "Root", "component": "Probe", "method": "Hit"},
                       {"target": "Root/Child", "component": "Probe", "method": "Missing"}]}]}]}
    ]})");
    Start();
    app->LoadScene("bad");
    // References and bindings are checked after the tree is built, yet their errors carry the same
    // object path, because it is stored when they are deferred.
    const std::string prefix = "Layout scenes/bad.json: Root/Child: ";
    for (const char* line :
         {"unknown component type 'NoSuchType'", "unknown field 'speeed' on Probe", "field 'count' of Probe: expected a number",
          "field 'mode' of Probe: unknown enum value 'Crayon'", "unknown reference 'Nowhere'",
          "'Root' has no Probe for a call of Hit", "unknown method 'Missing' of Probe"}) {
        EXPECT_TRUE(app->Log().Has(LogLevel::Error, prefix + line)) << "missing: " << prefix << line;
    }
    EXPECT_NE(FindObject("Child"), nullptr) << "the rest of the scene is built";
}

// A misspelt or malformed transform is reported like any other field, not silently ignored.
TEST_F(LayoutTest, BadTransformsAreReported) {
    // One misspelt key, one list that is too short and one valid rotation share an object, to show
    // that a bad entry does not discard its neighbours.
    Write("scenes/transforms.json", R"({"objects": [
      {"name": "T", "transform": {"positon": [1, 2, 3], "scale": [1, 2], "rotation": [0, 0, 90]}},
      {"name": "U", "transform": 5}
    ]})");
    Start();
    app->LoadScene("transforms");
    const std::string prefix = "Layout scenes/transforms.json: ";
    for (const char* line : {"T: unknown transform field 'positon'", "T: transform scale: expected a list of 3 numbers",
                             "U: \"transform\" must be an object"}) {
        EXPECT_TRUE(app->Log().Has(LogLevel::Error, prefix + line)) << "missing: " << prefix << line;
    }
    SceneObject* t = FindObject("T");
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->transform.localEulerAngles.z, 90.0f) << "the good field is still read";
    EXPECT_NE(FindObject("U"), nullptr);
}

TEST_F(LayoutTest, TemplatesAreCopiedAndAMissingOneIsReported) {
    // Paths in a template start below its root, hence "Panel/Button_No" without "HelpPopUp" in
    // front.
    Write("PopUps/HelpPopUp.json", R"({"name": "HelpPopUp", "tag": "PopUp",
      "components": [{"type": "Probe", "other": "Panel/Button_No"}, {"type": "Recorder"}],
      "children": [{"name": "Panel", "children": [{"name": "Button_No"}]}]})");
    Write("scenes/host.json", R"({"objects": [{"name": "Canvas"}]})");
    Start();
    app->LoadScene("host");
    SceneObject* canvas = FindObject("Canvas");
    SceneObject* a = Instantiate("PopUps/HelpPopUp", canvas);
    SceneObject* b = Instantiate("PopUps/HelpPopUp", canvas);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Parent(), canvas);
    EXPECT_EQ(canvas->ChildCount(), 2);
    EXPECT_EQ(a->GetComponent<Probe>()->other.Get(), a->FindChild("Panel/Button_No"));
    EXPECT_EQ(b->GetComponent<Probe>()->other.Get(), b->FindChild("Panel/Button_No")) << "each copy its own";
    // Only the template's root has a Recorder, so each copy adds two entries, and the first copy
    // is created and enabled before the second begins.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"HelpPopUp.create", "HelpPopUp.enable", "HelpPopUp.create", "HelpPopUp.enable"}));

    EXPECT_EQ(Instantiate("PopUps/NoSuchPopUp", canvas), nullptr);
    EXPECT_TRUE(app->Log().Has(LogLevel::Error, "Template 'PopUps/NoSuchPopUp' could not be loaded"));
}

// A singleton as the app-wide objects are written: the second copy destroys itself at creation.
class Keeper : public Component {
public:
    static inline Ref<Keeper> instance;
    int loads = 0;
    // The first copy claims the static reference and survives loads. A later one must return
    // before that assignment, or it would replace the survivor with an object about to be
    // destroyed.
    void OnCreate() override {
        if (instance) {
            Destroy(Owner());
            return;
        }
        instance = this;
        Owner()->SurviveSceneLoads();
    }
};

TEST_F(LayoutTest, SurvivorsKeepTheirStateAcrossSceneLoadsAndSecondCopiesGo) {
    ComponentRegistry::Register<Keeper>("Keeper");
    Write("scenes/first.json", R"({"objects": [{"name": "Controller", "components": [{"type": "Keeper"}]},
                                            {"name": "Screen1", "components": [{"type": "Recorder"}]}]})");
    Write("scenes/second.json", R"({"objects": [{"name": "Controller", "components": [{"type": "Keeper"}]},
                                             {"name": "Screen2"}]})");
    Start();
    app->LoadScene("first");
    Keeper* k = Keeper::instance.Get();
    ASSERT_NE(k, nullptr);
    // A fresh Keeper starts at 0, so finding 7 after the load proves that the same component lived
    // on.
    k->loads = 7;
    // Drops the create and enable entries of the first scene, leaving only what the scene change
    // causes.
    Journal().clear();

    LoadScene("second");
    EXPECT_NE(FindObject("Screen1"), nullptr) << "a load happens at the start of the next frame";
    app->Step();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Screen1.disable", "Screen1.destroy"}));
    EXPECT_EQ(FindObject("Screen1"), nullptr);
    EXPECT_NE(FindObject("Screen2"), nullptr);
    EXPECT_EQ(Keeper::instance.Get(), k);
    EXPECT_EQ(k->loads, 7);
    int controllers = 0;
    // Counts roots by adding each comparison as 0 or 1; a lookup by name would not reveal a
    // duplicate.
    for (SceneObject* r : app->Runtime().Roots()) controllers += r->name == "Controller";
    EXPECT_EQ(controllers, 1) << "the second copy destroyed itself";
    EXPECT_EQ(ActiveSceneName(), "second");

    LoadScene("missing");
    app->Step();
    EXPECT_TRUE(app->Log().Has(LogLevel::Error, "Scene 'missing' could not be loaded: no layout resources/scenes/missing.json"));
    EXPECT_NE(FindObject("Screen2"), nullptr) << "a failed load keeps the scene shown";
    // The static reference outlives this test's app, so it is cleared to let a later first copy
    // claim it.
    Keeper::instance.Reset();
}

// Both climbing and absolute paths must find nothing. The lookup of "tags", written by SetUp and
// named without its extension, shows that ordinary lookups do work.
TEST_F(LayoutTest, ResourcePathsCannotLeaveTheResourcesFolder) {
    Start();
    EXPECT_FALSE(Resources::Find("../etc/passwd"));
    EXPECT_FALSE(Resources::Find("/etc/passwd"));
    EXPECT_TRUE(Resources::Find("tags"));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A layout cannot nest deep enough to exhaust the stack: a parsed text is refused by the parse,
// and a tree made in code is cut at the same bound by the builder, which says so.
TEST(LayoutDepth, DeepChildrenAreBoundedInTheParseAndInTheBuilder) {
    // Far beyond the limit of 64, so unbounded recursion would have plenty of depth to go wrong
    // in.
    constexpr int kLevels = 20000;
    std::string text;
    for (int i = 0; i < kLevels; ++i) text += R"({"name":"n","children":[)";
    for (int i = 0; i < kLevels; ++i) text += "]}";
    JsonParseResult parsed = ParseJson(text);
    EXPECT_FALSE(parsed);
    EXPECT_NE(parsed.error.find("deeper than 64"), std::string::npos) << parsed.error;

    // Builds the tree from the inside out: each pass wraps the previous node as the only child of
    // a new one. Moving avoids copying the whole growing subtree at every level.
    Json node = Json::object({{"name", "leaf"}});
    for (int i = 0; i < kLevels; ++i) {
        Json children = Json::array();
        children.push_back(std::move(node));
        node = Json::object({{"name", "n"}});
        node["children"] = std::move(children);
    }
    LogCapture log;
    LoadContext ctx("deep");
    std::unique_ptr<SceneObject> root = BuildObject(node, ctx);
    ASSERT_TRUE(root);
    // Starts at 1 to count the root, then adds one per step down the chain of first children, so
    // the bound includes the root itself.
    int levels = 1;
    for (SceneObject* o = root.get(); o->ChildCount() > 0; o = o->Child(0)) ++levels;
    EXPECT_EQ(levels, kMaxJsonDepth);
    EXPECT_TRUE(log.Contains("nested deeper than 64 levels of children"));
}

}  // namespace
}  // namespace platform
