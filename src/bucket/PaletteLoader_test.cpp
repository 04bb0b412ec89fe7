/*
 * Tests the palette code on two levels: the static decoding functions on literal JSON, and the
 * loaders inside a headless app over a temporary resources folder. In the fixture tests Start
 * comes first, since it writes the codes file and creates the app that MakePalette steps.
 * MakePalette returns a loader that has already loaded, and the tests then read the swatch images,
 * the stored colours, the controllers or the captured log. Tests that need several palettes
 * destroy each one and step the app before building the next.
 */
#include "bucket/PaletteLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bucket/BrushColorLoader.h"
#include "bucket/ColorLoader.h"
#include "bucket/ColorToggleController.h"
#include "bucket/StrokeColorLoader.h"
#include "platform/core/log.h"
#include "platform/testing/headless_app.h"
#include "platform/ui/image.h"
#include "platform/ui/toggle.h"
#include "platform/ui/togglegroup.h"
#include "shell/AudioManager.h"
#include "shell/ButtonSound.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

using platform::Color;
using platform::SceneObject;

std::string ColorText(const Color& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " + std::to_string(c.a) + ")";
}

TEST(PaletteCodes, DecodeTheirTextAfterAHash) {
    struct Case {
        const char* json;
        std::optional<Color> expected;
    };
    // In the eight-digit form the last pair is alpha, so 80 is 128 of 255. In the short forms each
    // digit is doubled, so the final 8 of 0F08 becomes 88, which is 136. The bare number has no
    // quotes to strip, and its decimal digits are read as the hex pairs 12, 34 and 56.
    const std::vector<Case> cases = {
        {R"("FF0000")", Color(1, 0, 0, 1)},
        {R"("00ff0080")", Color(0, 1, 0, 128 / 255.0f)},
        {R"("00F")", Color(0, 0, 1, 1)},
        {R"("0F08")", Color(0, 1, 0, 136 / 255.0f)},
        {R"("#FF0000")", std::nullopt},  // its own "#" makes "##FF0000"
        {R"("GG0000")", std::nullopt},
        {R"("")", std::nullopt},
        {R"(123456)", Color(0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1)},  // the value's text is read
    };
    for (const Case& c : cases) {
        const std::optional<Color> got = PaletteLoader::DecodeColorCode(platform::Json::parse(c.json));
        // Stops the test on a mismatch, so got is known to hold a colour when it is dereferenced
        // below.
        ASSERT_EQ(c.expected.has_value(), got.has_value()) << c.json;
        if (c.expected) {
            EXPECT_EQ(*c.expected, *got) << c.json << " gave " << ColorText(*got);
        }
    }
}

TEST(PaletteCodes, AListOrTheValuesOfAnObjectInOrder) {
    const auto fromList = PaletteLoader::ReadColorCodes(R"(["FF0000", "00FF00"])");
    // The key "z" stands before "a" on purpose: reading the values in sorted key order would put
    // green first and break the comparison with the list.
    const auto fromObject = PaletteLoader::ReadColorCodes(R"({"z": "FF0000", "a": "00FF00"})");
    ASSERT_TRUE(fromList && fromObject);
    EXPECT_EQ(*fromList, *fromObject);
    EXPECT_EQ((std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 1}}), *fromList);

    // Captures from here to the end of the test, so the counts cover one warning for the bad code
    // and two errors: one for valid JSON that is a bare string, one for an array that is never
    // closed.
    platform::LogCapture log;
    const auto withBad = PaletteLoader::ReadColorCodes(R"(["FF0000", "nope"])");
    ASSERT_TRUE(withBad);
    EXPECT_EQ(Color(0, 0, 0, 0), (*withBad)[1]) << "a code that is no colour";
    EXPECT_EQ(1u, log.Count(platform::LogLevel::Warning));

    EXPECT_FALSE(PaletteLoader::ReadColorCodes(R"("FF0000")"));
    EXPECT_FALSE(PaletteLoader::ReadColorCodes("[\"FF0000\""));
    EXPECT_EQ(2u, log.Count(platform::LogLevel::Error));
}

// A palette built in code over a resources folder whose "Json/ColorsCode" the test writes.
class PaletteLoaderTest : public ::testing::Test {
protected:
    // Writes the codes before the app exists, and the temporary stream closes at the end of its
    // statement, so the file is complete when a loader reads it. The process id in the folder name
    // keeps test processes running side by side from overwriting each other's codes.
    void Start(const std::string& codes) {
        testing::RegisterEverything();
        testing::ResetShellState();
        resources = std::filesystem::temp_directory_path() / ("huebloom-palette-" + std::to_string(::getpid()));
        std::filesystem::create_directories(resources / "Json");
        std::ofstream(resources / "Json" / "ColorsCode.json") << codes;
        platform::testing::HeadlessOptions o;
        o.resourcesDir = resources;
        app = std::make_unique<platform::testing::HeadlessApp>(o);
        ASSERT_TRUE(app->Ok());
    }
    void TearDown() override {
        app.reset();
        // The writer is set on the class, not on a loader, and the order test installs one that
        // refers to its own local vector. Replacing it here keeps later tests from calling into a
        // vector that is gone.
        BrushColorLoader::SetSwatchColorWriter({});
        std::filesystem::remove_all(resources);
    }

    // `count` entries: a toggle (and, for the bucket, its controller) with the colour image on the
    // first child.
    template <class Loader>
    Loader* MakePalette(int count) {
        SceneObject* palette = platform::CreateObject("Palette");
        palette->AddRect();
        group = palette->AddComponent<platform::ToggleGroup>();
        for (int i = 0; i < count; ++i) {
            SceneObject* entry = platform::CreateObject("Entry" + std::to_string(i), palette);
            entry->AddRect();
            SceneObject* swatch = platform::CreateObject("Swatch", entry);
            swatch->AddRect();
            // Grey matches none of the codes used in these tests, so a swatch the loader never
            // touched can be told from a coloured one.
            swatch->AddComponent<platform::Image>()->color = Color(0.5f, 0.5f, 0.5f, 1);
            auto* toggle = entry->AddComponent<platform::Toggle>();
            toggle->SetGroup(group);
            // Each entry gets a controller whatever the loader type, which lets the order test
            // show that the other two loaders leave it alone.
            entry->AddComponent<ColorToggleController>();
        }
        // The loader goes on after the entries are in place, because loading counts the owner's
        // children once. Its group is set before the Step, and the colours are expected to be in
        // place when this returns.
        Loader* loader = palette->AddComponent<Loader>();
        loader->toggleGroup = group;
        app->Step();
        return loader;
    }
    // Checks nothing: the index must be in range and the entry must have a first child with an
    // image, as MakePalette builds them.
    static Color ImageColor(const SceneObject* palette, int i) {
        return palette->Child(i)->Child(0)->GetComponent<platform::Image>()->color;
    }

    std::filesystem::path resources;
    std::unique_ptr<platform::testing::HeadlessApp> app;
    // Points at the group of the palette built last; each MakePalette call overwrites it.
    platform::ToggleGroup* group = nullptr;
};

TEST_F(PaletteLoaderTest, TheBucketKeepsTheFileOrderAndTheOtherScreensReverseIt) {
    Start(R"(["FF0000", "00FF00", "0000FF"])");
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
    std::vector<std::pair<SceneObject*, Color>> swatches;
    // Records which entry was written and with what colour, in call order, so both the pairing and
    // the order can be checked.
    BrushColorLoader::SetSwatchColorWriter([&](SceneObject& entry, const Color& c) {
        swatches.emplace_back(&entry, c);
        return true;
    });
    struct Case {
        const char* loader;
        std::function<PaletteLoader*()> make;
        std::vector<Color> expected;
    };
    // The palettes are built by lambdas so that each is created inside the loop, after the one
    // before it has been destroyed.
    const std::vector<Case> cases = {
        {"ColorLoader", [&] { return MakePalette<ColorLoader>(3); }, {red, green, blue}},
        {"BrushColorLoader", [&] { return MakePalette<BrushColorLoader>(3); }, {blue, green, red}},
        {"StrokeColorLoader", [&] { return MakePalette<StrokeColorLoader>(3); }, {blue, green, red}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loader);
        // Has to come before make(), which already runs the load that fills the vector.
        swatches.clear();
        PaletteLoader* loader = c.make();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c.expected[static_cast<size_t>(i)], ImageColor(loader->Owner(), i))
                << "entry " << i << " shows " << ColorText(ImageColor(loader->Owner(), i));
        }
        EXPECT_EQ(c.expected, loader->EntryColors());
        const Color controller0 = loader->Owner()->Child(0)->GetComponent<ColorToggleController>()->color;
        if (std::string(c.loader) == "ColorLoader") {
            EXPECT_EQ(red, controller0) << "the bucket entries' controllers hold their colours";
        } else {
            EXPECT_EQ(Color(1, 1, 1, 1), controller0) << "only the bucket loader writes the controllers";
        }
        if (std::string(c.loader) == "BrushColorLoader") {
            ASSERT_EQ(3u, swatches.size());
            EXPECT_EQ(loader->Owner()->Child(0), swatches[0].first);
            EXPECT_EQ(blue, swatches[0].second) << "the swatch of entry 0 gets the last code";
        } else {
            EXPECT_TRUE(swatches.empty());
        }
        platform::Destroy(loader->Owner());
        app->Step();
    }
}

TEST_F(PaletteLoaderTest, MoreCodesThanEntriesFillTheEntriesAndSaySo) {
    Start(R"(["FF0000", "00FF00", "0000FF", "FFFFFF"])");
    // Opened before the palette is built, because the warning is logged during the load inside
    // MakePalette.
    platform::LogCapture log;
    ColorLoader* loader = MakePalette<ColorLoader>(2);
    // Two entries and four codes give a count of 2, so entry 1 takes the second code, green, and
    // the last two codes go unused.
    EXPECT_EQ(Color(0, 1, 0, 1), ImageColor(loader->Owner(), 1));
    EXPECT_TRUE(log.Contains("4 colours for 2 entries"));

    platform::Destroy(loader->Owner());
    app->Step();
    // Now four codes meet five entries: indexes 0 to 3 are coloured and index 4 keeps its grey.
    loader = MakePalette<ColorLoader>(5);
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1), ImageColor(loader->Owner(), 4)) << "an entry without a code keeps its look";
}

TEST_F(PaletteLoaderTest, PickingTakesTheImageColourOfTheToggleThatIsOn) {
    // Green is the middle of three codes, so entry 1 is green in file order and in reverse, and
    // one expected colour serves both loaders.
    Start(R"(["FF0000", "00FF00", "0000FF"])");
    platform::SceneObject* audio = platform::CreateObject("AudioManager");
    auto* manager = audio->AddComponent<AudioManager>();
    for (bool stroke : {false, true}) {
        SCOPED_TRACE(stroke ? "StrokeColorLoader" : "ColorLoader");
        PaletteLoader* loader = stroke ? static_cast<PaletteLoader*>(MakePalette<StrokeColorLoader>(3))
                                       : static_cast<PaletteLoader*>(MakePalette<ColorLoader>(3));
        // The manager is shared by both rounds and its count carries over, so each round compares
        // against its own starting value.
        const int sounds = manager->ButtonSoundCount();
        // Turns the toggle on without notifying listeners, so the direct call below is the pick
        // being measured.
        loader->Owner()->Child(1)->GetComponent<platform::Toggle>()->SetIsOnWithoutNotify(true);
        loader->OnSelectPickColor();
        EXPECT_EQ(Color(0, 1, 0, 1), loader->colorToSet) << ColorText(loader->colorToSet);
        EXPECT_EQ(stroke ? sounds + 1 : sounds, manager->ButtonSoundCount()) << "only the splash palette clicks";
        ButtonSound::isSoundOn = false;
        loader->OnSelectPickColor();
        EXPECT_EQ(stroke ? sounds + 1 : sounds, manager->ButtonSoundCount()) << "no click with sound off";
        // The flag is static and would stay off for the next round and for later tests, so it is
        // switched back on.
        ButtonSound::isSoundOn = true;
        platform::Destroy(loader->Owner());
        app->Step();
    }
}

}  // namespace
}  // namespace huebloom
