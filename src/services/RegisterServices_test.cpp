/*
 * Checks the registration from both ends: the registry must map each name to its class and back,
 * and a JSON layout using those names must build an object that carries the three components. It
 * also checks that a layout can set the `test` field of APIManager and that a value of the wrong
 * kind is counted as an error.
 */
#include "services/RegisterServices.h"

#include <gtest/gtest.h>

#include "platform/core/layout.h"
#include "services/APIManager.h"
#include "services/AnalyticsStartup.h"
#include "services/CrashReportStartup.h"

namespace {

using platform::ComponentRegistry;

TEST(RegisterServices, EveryComponentIsKnownToLayoutsByItsName) {
    // Each test registers for itself, so it also passes when run alone; a full run therefore
    // registers the same names twice.
    RegisterServicesComponents();
    struct Row {
        const char* name;
        std::type_index type;
    } rows[] = {
        {"APIManager", typeid(APIManager)},
        {"AnalyticsStartup", typeid(AnalyticsStartup)},
        {"CrashReportStartup", typeid(CrashReportStartup)},
    };
    for (const Row& row : rows) {
        const platform::ComponentType* t = ComponentRegistry::Find(row.name);
        ASSERT_NE(t, nullptr) << row.name;
        EXPECT_EQ(t->type, row.type) << row.name;
        EXPECT_EQ(platform::ComponentTypeName(row.type), row.name);
    }
    // The ASSERT_NE in the loop has already ended the test if this name is missing, so `api` is
    // not null here.
    const platform::ComponentType* api = ComponentRegistry::Find("APIManager");
    EXPECT_NE(api->fields.FindField("test"), nullptr);
    EXPECT_NE(api->fields.FindMethod("FetchJSonFromAPI"), nullptr);
}

// The start scene sets `test` on its object; a layout with a value of the wrong kind is reported.
TEST(RegisterServices, LayoutSetsTheTestSwitch) {
    RegisterServicesComponents();
    auto parsed = platform::ParseJson(R"({"name": "Services", "components": [
        {"type": "APIManager", "test": true}, {"type": "AnalyticsStartup"}, {"type": "CrashReportStartup"}]})");
    ASSERT_TRUE(parsed);
    platform::LoadContext ctx("test layout");
    auto object = platform::BuildObject(*parsed.value, ctx);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(ctx.ErrorCount(), 0);
    ASSERT_NE(object->GetComponent<APIManager>(), nullptr);
    EXPECT_TRUE(object->GetComponent<APIManager>()->test);
    EXPECT_NE(object->GetComponent<AnalyticsStartup>(), nullptr);
    EXPECT_NE(object->GetComponent<CrashReportStartup>(), nullptr);

    auto wrong = platform::ParseJson(R"({"name": "Services", "components": [{"type": "APIManager", "test": "yes"}]})");
    ASSERT_TRUE(wrong);
    // A fresh context keeps its own count, so the 1 below comes from "yes", a string where `test`
    // expects true or false.
    platform::LoadContext wrongCtx("test layout");
    auto wrongObject = platform::BuildObject(*wrong.value, wrongCtx);
    EXPECT_EQ(wrongCtx.ErrorCount(), 1);
}

}  // namespace
