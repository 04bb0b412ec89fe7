/*
 * Pushes made-up SDL drop events through one step of a headless app and checks what then waits in
 * HandedFiles: a readable file arrives as its name and bytes, a folder as an error with no bytes.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/handedfiles.h"
#include "platform/testing/headless_app.h"

namespace platform {
namespace {

// SDL hands a drop over with a copy of the path that the receiver frees.
void Drop(const std::filesystem::path& path) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path.c_str());
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(SdlWindow, WhatIsDroppedOnTheWindowIsHandedToTheAppAsBytesOrAsWhyNot) {
    HandedFiles::Clear();
    testing::HeadlessApp app;
    ASSERT_TRUE(app.Ok());
    const std::filesystem::path picture = app.DataDir() / "cat.jpg";
    std::ofstream(picture, std::ios::binary) << "not really a cat";

    // Both drops are queued before the single step, so that step has to drain both events, and the
    // two takes below rely on getting them back in drop order.
    Drop(picture);
    Drop(app.DataDir());
    app.Step();
    std::optional<HandedFile> file = HandedFiles::Take();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->name, "cat.jpg");
    EXPECT_EQ(file->bytes, "not really a cat");
    EXPECT_TRUE(file->error.empty());
    std::optional<HandedFile> folder = HandedFiles::Take();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->bytes.empty());
    EXPECT_EQ(folder->error, "it is not a file that can be read");
    EXPECT_FALSE(HandedFiles::Waiting());
}

}  // namespace
}  // namespace platform
