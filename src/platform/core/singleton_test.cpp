/*
 * Checks the claim and release helpers through a small component that claims in OnCreate and
 * releases in OnDestroy. Its static reference outlives each test, so the fixture empties it before
 * and after.
 */
#include "platform/core/singleton.h"

#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/testing/headless_app.h"

namespace platform {
namespace {

// An app-wide component written the way the app's are.
class Solo : public Component {
public:
    static inline Ref<Solo> instance;
    // Keeps the result of the claim made in OnCreate, so a test can tell a rejected copy from the
    // instance.
    bool claimed = false;
    void OnCreate() override { claimed = ClaimSingleton(instance, this); }
    // Runs for a rejected copy too; the comparison inside ReleaseSingleton keeps that from
    // clearing the real instance.
    void OnDestroy() override { ReleaseSingleton(instance, this); }
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { Solo::instance.Reset(); }
    void TearDown() override { Solo::instance.Reset(); }
    Solo* Make(const char* name) { return CreateObject(name)->AddComponent<Solo>(); }
    testing::HeadlessApp app;
};

TEST_F(SingletonTest, TheFirstBecomesTheInstanceAndSurvivesALaterCopyGoes) {
    Solo* first = Make("First");
    EXPECT_TRUE(first->claimed);
    EXPECT_EQ(Solo::instance.Get(), first);
    EXPECT_TRUE(first->Owner()->SurvivesSceneLoads());

    Solo* copy = Make("Copy");
    EXPECT_FALSE(copy->claimed);
    EXPECT_EQ(Solo::instance.Get(), first) << "a copy must not take over";
    EXPECT_TRUE(copy->Owner()->IsDestroying());
    // A rejected claim returns before it marks the object to survive scene loads.
    EXPECT_FALSE(copy->Owner()->SurvivesSceneLoads());

    app.Step();
    EXPECT_EQ(FindObject("Copy"), nullptr);
    EXPECT_EQ(Solo::instance.Get(), first) << "the copy's OnDestroy must leave the instance alone";
    ASSERT_NE(FindObject("First"), nullptr);
}

TEST_F(SingletonTest, AnInstanceThatGoesLeavesTheRoleToTheNextOne) {
    Solo* first = Make("First");
    Destroy(first->Owner());
    app.Step();
    EXPECT_FALSE(Solo::instance) << "the instance's OnDestroy clears it";

    Solo* next = Make("Next");
    EXPECT_TRUE(next->claimed);
    EXPECT_EQ(Solo::instance.Get(), next);
}

// The instance asking again is not a copy: it must not destroy itself.
TEST_F(SingletonTest, ClaimingAgainKeepsTheInstance) {
    Solo* first = Make("First");
    // OnCreate has already claimed, so this second call finds itself in the reference and takes
    // the success path.
    EXPECT_TRUE(ClaimSingleton(Solo::instance, first));
    EXPECT_FALSE(first->Owner()->IsDestroying());
    EXPECT_EQ(Solo::instance.Get(), first);
}

}  // namespace
}  // namespace platform
