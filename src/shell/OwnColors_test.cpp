/*
 * Checks how colour lists are read from stored text and how the list of recently used colours is
 * kept. One test feeds literal texts to Decode; the other fills the list through NoteUsed, then
 * compares Recent with the text in the stored settings.
 */
#include "shell/OwnColors.h"

#include <gtest/gtest.h>

#include "platform/data/storage.h"
#include "shell/ShellTestSupport.h"

namespace huebloom {
namespace {

using platform::Color32;

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

TEST(OwnColors, StoredTextsDecodeToTheirColoursSkippingWhatIsNoColour) {
    struct Case {
        const char* text;
        std::vector<Color32> colours;
    };
    const Case cases[] = {
        {"", {}},
        {"FF0000FF,00FF00FF", {kRed, kGreen}},
        {"FF0000FF,#00FF00F,zz,0000FFFF", {kRed, kBlue}},  // a damaged entry loses only itself
        {"F00,FF0000,FF0000FF", {kRed}},                   // only the eight digits written count
        {"FF0000FF,FF0000FF,0000FFFF", {kRed, kBlue}},     // repeats once
    };
    for (const Case& c : cases) EXPECT_EQ(c.colours, OwnColors::Decode(c.text, 8)) << c.text;
}

TEST(OwnColors, TheRecentOnesAreTheLastEightMostRecentFirstWithoutRepeats) {
    auto app = testing::StartApp();
    // Uses the reds 0 to 9 in turn, then 4 again, so 4 moves to the front: 4, 9, 8, 7, 6, 5, 3, 2.
    for (uint8_t i = 0; i < 10; ++i) OwnColors::NoteUsed({i, 0, 0, 255});
    OwnColors::NoteUsed({4, 0, 0, 255});
    const std::vector<Color32> recent = OwnColors::Recent();
    ASSERT_EQ(OwnColors::kRecentCount, recent.size());
    EXPECT_EQ((Color32{4, 0, 0, 255}), recent[0]);
    EXPECT_EQ((Color32{9, 0, 0, 255}), recent[1]);
    EXPECT_EQ((Color32{2, 0, 0, 255}), recent.back()) << "1 and 0 fell off the end";
    EXPECT_EQ(OwnColors::Encode(recent), platform::StoredSettings::GetString(OwnColors::kRecentKey));
}

}  // namespace
}  // namespace huebloom
