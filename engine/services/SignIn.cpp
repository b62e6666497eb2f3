/*
 * Decides a sign-in's outcome from a test override, the environment or the settings file, in that
 * order, and reports it through CallLater.
 */
#include "engine/services/SignIn.h"

#include "engine/services/DeferredCalls.h"
#include "engine/services/ServiceSettings.h"

#include <cstdlib>
#include <cstring>
#include <optional>

namespace engine {
namespace {
bool authenticated = false;
std::optional<bool> failOverride;

bool ShouldFail() {
    if (failOverride) return *failOverride;
    // When the variable is set, any value but "1" means success, whatever the file says.
    if (const char* v = std::getenv("ROADMERE_SIGNIN_FAIL")) return std::strcmp(v, "1") == 0;
    auto cfg = ReadServiceSettings();
    return cfg.value("signInFails", false);
}
} // namespace

void SignIn::Authenticate(std::function<void(bool)> done) {
    // Settled at call time; changing the override later does not affect a pending answer.
    bool ok = !ShouldFail();
    CallLater(0.f, [ok, done = std::move(done)] {
        authenticated = ok;
        if (done) done(ok);
    });
}

bool SignIn::IsAuthenticated() { return authenticated; }
void SignIn::SetFailForTests(bool fail) { failOverride = fail; }
void SignIn::ResetForTests() {
    authenticated = false;
    failOverride.reset();
}

} // namespace engine
