/*
 * Queues callbacks with a due time on the unscaled clock and runs them from the Update of a single
 * component, which the first queued call creates. Without a runtime, the callback runs inside
 * CallLater itself.
 */
#include "engine/services/DeferredCalls.h"

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <vector>

namespace engine {
namespace {

class DeferredCallRunner : public Component {
public:
    struct Pending {
        double at;
        std::function<void()> fn;
    };
    std::vector<Pending> pending;
    void Update() override {
        double now = Time::UnscaledNow();
        std::vector<Pending> due;
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->at <= now) {
                due.push_back(std::move(*it));
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        // Due entries leave `pending` before running because a callback may call CallLater, whose
        // push_back would invalidate the loop's iterator.
        for (auto& d : due) d.fn();
    }
};

Ref<DeferredCallRunner> runner;

} // namespace

void CallLater(float seconds, std::function<void()> fn) {
    if (!Runtime::Exists()) {
        fn();
        return;
    }
    if (!runner) {
        Object* o = Object::Create("PlatformAnswers");
        Object::DontDestroyOnLoad(o);
        runner = o->AddComponent<DeferredCallRunner>();
    }
    runner->pending.push_back({Time::UnscaledNow() + seconds, std::move(fn)});
}

} // namespace engine
