#pragma once
// Stand-in for the platform's social sign-in. It succeeds on a later frame unless the
// environment variable ROADMERE_SIGNIN_FAIL is "1" or "signInFails" is true in the data
// folder's "services.json".
#include <functional>

namespace engine {

class SignIn {
public:
    static void Authenticate(std::function<void(bool success)> done);
    static bool IsAuthenticated();
    static void SetFailForTests(bool fail);
    static void ResetForTests();
};

} // namespace engine
