#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/Publisher.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/SignIn.h"

#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

using namespace engine;

// Anyone can edit services.json: entries of the wrong type and deep nesting are logged and
// left out, and the stand-ins start as if the entry were not there.
TEST(ServiceSettings, WrongTypesAndDeepNestingAreIgnored) {
    const std::string deepLists = std::string(300000, '[') + std::string(300000, ']');
    struct Case {
        const char* what;
        std::string file;
        bool signInFails;
        std::vector<std::string> switch400;
        bool logged;
    };
    // A wrong type costs its own entry alone: with signInFails as 1 the switch still reads {"1"}.
    // Nesting that is too deep costs the whole file, so the valid signInFails in that row is
    // expected to read as false.
    const Case cases[] = {
        {"well formed", R"({"signInFails": true, "switch400": ["1", "x"]})", true, {"1", "x"}, false},
        {"a switch as one string", R"({"switch400": "1"})", false, {"1"}, false},
        {"a flag as a string", R"({"signInFails":"yes"})", false, {}, true},
        {"a flag as a number", R"({"signInFails": 1, "switch400": "1"})", false, {"1"}, true},
        {"a switch as a number", R"({"switch400": 1})", false, {}, true},
        {"a switch list holding a number", R"({"switch400": ["1", 2]})", false, {}, true},
        {"deep lists at the top", deepLists, false, {}, true},
        {"deep lists in a switch", R"({"signInFails": true, "switch400": )" + deepLists + "}", false, {}, true},
        {"not JSON", "{\"signInFails\": tru", false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDataFolder data("roadmere-services");
        ASSERT_TRUE(Files::WriteAtomic(data.File("services.json"), c.file));
        Publisher::ResetForTests();
        SignIn::ResetForTests();
        Runtime rt;
        LogCapture log;
        bool answered = false, ok = false;
        SignIn::Authenticate([&](bool r) {
            answered = true;
            ok = r;
        });
        rt.Step(1 / 60.f);
        ASSERT_TRUE(answered);
        EXPECT_EQ(!ok, c.signInFails);
        // Read before the log is checked, so a line logged by this lookup counts too.
        EXPECT_EQ(Publisher::RemoteSwitch("400"), c.switch400);
        EXPECT_EQ(!log.Lines().empty(), c.logged);
    }
}
