/*
 * Drives UndoStack with short strings as steps, then UndoKeys with listeners tied to owner
 * objects. Most order checks drain the stack: UndoAll undoes until Undo returns false and joins
 * the steps newest first, so "e|d|c|" shows order and survivors at once. Draining leaves UndoCount
 * at zero. Where bytes matter, TenPerLetter is the size function, so an expected total is ten
 * times the letters held for undo and redo together.
 */
#include "platform/core/undostack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"

namespace platform {
namespace {

// A step is the letters one gesture typed; each letter holds ten bytes.
using Letters = std::string;
size_t TenPerLetter(const Letters& s) { return s.size() * 10; }

std::string UndoAll(UndoStack<Letters>& stack) {
    std::string out;
    while (stack.Undo([&](const Letters& s) { out += s + "|"; })) {
    }
    return out;
}

TEST(UndoStack, ChangesBetweenTheOutermostBeginAndEndAreOneStep) {
    UndoStack<Letters> stack(10);
    stack.Begin();
    stack.Open() += "a";
    stack.Begin();  // a tap recognised inside a held drag joins it
    stack.Open() += "b";
    stack.End();
    EXPECT_EQ(0u, stack.UndoCount()) << "still open";
    stack.Open() += "c";
    stack.End();
    stack.End();  // one End too many changes nothing
    stack.Push("d");
    EXPECT_EQ(2u, stack.UndoCount());

    stack.Begin();
    stack.Open() += "e";
    EXPECT_EQ("e|d|abc|", UndoAll(stack)) << "undo closes an open group first";
    EXPECT_FALSE(stack.InGroup());

    // The drain above left nothing to undo, so the zero below shows that neither Discard nor the
    // End after it made a step.
    stack.Begin();
    stack.Open() += "x";
    stack.Discard();
    stack.End();
    EXPECT_EQ(0u, stack.UndoCount()) << "a discarded step leaves nothing";
}

TEST(UndoStack, KeepsBothBoundsDroppingTheOldestButNeverTheNewest) {
    // In the second case each step weighs 20 bytes: three would be 60, over 50, so two stay with
    // 40. In the third the newest alone weighs 70.
    const struct {
        size_t maxSteps, maxBytes;
        std::vector<Letters> pushes;
        std::string kept;  // newest first
    } cases[] = {
        {3, UndoStack<Letters>::kUnbounded, {"a", "b", "c", "d", "e"}, "e|d|c|"},
        {10, 50, {"aa", "bb", "cc", "dd"}, "dd|cc|"},
        {10, 50, {"aaaa", "bbbbbbb"}, "bbbbbbb|"},  // alone above the byte bound, still kept
        {2, 1000, {"a", "b", "c"}, "c|b|"},
    };
    for (const auto& c : cases) {
        UndoStack<Letters> stack(c.maxSteps, c.maxBytes, &TenPerLetter);
        size_t bytes = 0;
        for (const Letters& p : c.pushes) stack.Push(p);
        // The survivors are the last UndoCount() pushes: with five pushed and three kept, i starts
        // at 2 and "c", "d", "e" add up to 30.
        for (size_t i = c.pushes.size() - stack.UndoCount(); i < c.pushes.size(); ++i) bytes += TenPerLetter(c.pushes[i]);
        EXPECT_EQ(bytes, stack.Bytes()) << c.kept;
        EXPECT_EQ(c.kept, UndoAll(stack)) << c.maxSteps << " steps, " << c.maxBytes << " bytes";
        EXPECT_EQ(bytes, stack.Bytes()) << "undone steps still count, for redo";
    }
}

TEST(UndoStack, ANewStepEmptiesRedoAndAStepChangedByItsUndoIsCountedAnew) {
    UndoStack<Letters> stack(10, UndoStack<Letters>::kUnbounded, &TenPerLetter);
    stack.Push("ab");
    stack.Push("cd");
    // An undo that leaves the step holding something else (as a swap of stored images does).
    ASSERT_TRUE(stack.Undo([](Letters& s) { s = "wxyz"; }));
    // 20 for "ab" and 40 for "wxyz": the step is measured again after the callback changed it.
    EXPECT_EQ(60u, stack.Bytes());
    ASSERT_EQ(1u, stack.RedoCount());
    EXPECT_EQ("wxyz", *stack.NextRedo());
    ASSERT_TRUE(stack.Redo([](Letters& s) { s = "cd"; }));
    EXPECT_EQ(40u, stack.Bytes());
    EXPECT_FALSE(stack.Redo([](Letters&) { FAIL() << "nothing to redo"; }));

    ASSERT_TRUE(stack.Undo([](Letters&) {}));
    stack.Begin();
    stack.Open() += "e";
    EXPECT_EQ(1u, stack.RedoCount()) << "redo stays until the new step is made";
    stack.End();
    EXPECT_EQ(0u, stack.RedoCount());
    // "ab" and "e" remain; the 20 bytes of "cd" left with the redo side.
    EXPECT_EQ(30u, stack.Bytes());
    stack.Clear();
    EXPECT_EQ(0u, stack.Bytes());
    EXPECT_EQ(nullptr, stack.NextUndo());
}

struct Owner : Object {};

TEST(UndoKeys, ThePressGoesToTheNewestListenerStillAlive) {
    std::vector<std::string> heard;
    auto older = std::make_unique<Owner>();
    auto newer = std::make_unique<Owner>();
    const int a =
        UndoKeys::Listen(*older, [&](UndoCommand c) { heard.push_back(c == UndoCommand::Undo ? "older undo" : "older redo"); });
    UndoKeys::Listen(*newer, [&](UndoCommand c) { heard.push_back(c == UndoCommand::Undo ? "newer undo" : "newer redo"); });
    UndoKeys::Press(UndoCommand::Undo);
    // No StopListening call comes first: destroying the owner has to be enough for the next press
    // to reach the older listener.
    newer.reset();  // a screen gone without saying so
    UndoKeys::Press(UndoCommand::Redo);
    UndoKeys::StopListening(a);
    // With one owner gone and the other listener stopped, this press adds nothing to heard.
    UndoKeys::Press(UndoCommand::Undo);
    EXPECT_EQ((std::vector<std::string>{"newer undo", "older redo"}), heard);
    EXPECT_EQ(0u, UndoKeys::ListenerCount());
}

}  // namespace
}  // namespace platform
