/*
 * Checks how picture elements created one after another take entries from the shared list through
 * a counter that outlives a single screen, and what an element past the end of the list does.
 */
#include "pixel/LoadJSonData.h"

#include <gtest/gtest.h>

#include "pixel/ColorCode.h"
#include "pixel/ColoringBookPixel.h"
#include "pixel/PixelTestSupport.h"
#include "platform/render/material.h"
#include "platform/ui/image.h"

namespace huebloom {
namespace {

TEST(LoadJSonData, EachElementShowsTheNextPictureAndOneBeyondTheListShowsNone) {
    testing::PixelApp p;
    ColoringBookPixel::pixelArtJson = PixelArtFile::LoadFolder();
    const int count = static_cast<int>(ColoringBookPixel::pixelArtJson.size());
    // Starting two before the end gives the three elements the last picture but one, the last
    // picture and nothing: with 20 pictures they ask for indexes 18, 19 and 20.
    ColorCode::fileNumberToLoad = count - 2;  // the counter runs over the app's life
    platform::SceneObject* canvas = testing::MakeCanvas();
    std::vector<LoadJSonData*> elements;
    for (int i = 0; i < 3; ++i) {
        platform::SceneObject* o = platform::CreateObject("Picture", canvas);
        o->AddRect();
        o->AddComponent<platform::Image>();
        elements.push_back(o->AddComponent<LoadJSonData>());
    }
    p.app->RunFor(0.25f);
    const auto last = PixelArtFile::Decode(ColoringBookPixel::pixelArtJson.back().text, "last");
    ASSERT_TRUE(elements[1]->texture);
    EXPECT_EQ(PixelArtFile::ToTexture(*last)->GetPixels32(), elements[1]->texture->GetPixels32());
    EXPECT_EQ(elements[1]->texture.get(), elements[1]->pixelArtMaterial->MainTexture());
    EXPECT_EQ(ColoringBookPixel::pixelArtJson[static_cast<size_t>(count - 2)].name, elements[0]->jSonFile.name);
    EXPECT_FALSE(elements[2]->texture);
    // The message counts from one, so the element that asked for index count is reported as count
    // + 1.
    EXPECT_TRUE(p.app->Log().Contains("Pixel picture element " + std::to_string(count + 1) + " has no picture: the list holds " +
                                      std::to_string(count)));
}

}  // namespace
}  // namespace huebloom
