/*
 * Answers publisher calls locally, keeping its switches, flags and a record of what was asked in
 * one shared State. Dialogs and ad overlays go through CallLater, so with a runtime their effects
 * arrive after the calling function has returned. An overlay marks itself as showing at once, and
 * its delayed callback clears that mark and then runs the follow-up, such as the reward.
 */
#include "engine/services/Publisher.h"

#include "engine/core/Log.h"
#include "engine/services/DeferredCalls.h"
#include "engine/services/ServiceSettings.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace engine {
namespace {

struct State {
    std::map<std::string, std::vector<std::string>> switches; // set by tests
    Publisher::Record record;
    bool immediate = false;
    bool rewardReady = false;
    bool showing = false;
    Publisher::DialogPresenter present;
};

State& S() {
    static State s;
    return s;
}

// Even at 0 the overlay ends through CallLater, so with a runtime it stays up until the queue next
// runs.
float OverlaySeconds() { return S().immediate ? 0.f : 1.5f; }

// Splits at commas without trimming: "a, b" gives "a" and " b". Empty items between commas are
// kept, but a trailing comma adds none.
std::vector<std::string> SplitList(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(item);
    return out;
}

void ShowOverlay(const std::string& text, std::function<void()> after) {
    S().showing = true;
    S().record.overlayText = text;
    CallLater(OverlaySeconds(), [after = std::move(after)] {
        // The overlay state is cleared before `after` runs, so a callback that starts another
        // overlay does not have its text and flag wiped.
        S().showing = false;
        S().record.overlayText.clear();
        if (after) after();
    });
}

// Like the SDK's answers, a box comes up on a later frame.
void Present(const std::string& text) {
    CallLater(0.f, [text] {
        // The presenter is looked up when the call fires, so one set after the request still
        // receives the text.
        if (!S().present) {
            Log::Warning("publisher dialog: " + text);
            return;
        }
        S().present(text);
    });
}

} // namespace

std::vector<std::string> Publisher::RemoteSwitch(const std::string& id) {
    // The first source that has the switch wins: a value set by tests, then the environment, then
    // the settings file. An empty list set by tests still counts as an answer.
    if (auto it = S().switches.find(id); it != S().switches.end()) return it->second;
    std::string env = "ROADMERE_SWITCH_" + id;
    if (const char* v = std::getenv(env.c_str())) return SplitList(v);
    auto cfg = ReadServiceSettings();
    auto key = "switch" + id;
    if (cfg.contains(key)) {
        const auto& v = cfg[key];
        // Unlike the environment value, a string here is not split: "a,b" stays one entry.
        if (v.is_string()) return {v.get<std::string>()};
        std::vector<std::string> out;
        if (v.is_array())
            for (const auto& e : v)
                if (e.is_string()) out.push_back(e.get<std::string>());
        return out;
    }
    return {};
}

void Publisher::SetRemoteSwitch(const std::string& id, std::vector<std::string> value) {
    S().switches[id] = std::move(value);
}

const char* Publisher::PolicyText() {
    return "隐私政策\n存档与设置只保存在本机，\n不收集也不上传个人信息。";
}

void Publisher::Request(const std::string& id, const std::vector<std::string>&) {
    S().record.requests.push_back(id);
    Log::Info("publisher request " + id);
    if (id == "911") Present(PolicyText());
}

void Publisher::ShowNativeDialog(const std::string& text) {
    S().record.dialogs.push_back(text);
    Present(text);
}

void Publisher::SetDialogPresenter(DialogPresenter present) { S().present = std::move(present); }

void Publisher::PrepareInterstitial() {}

void Publisher::ShowInterstitial() {
    S().record.interstitialsShown++;
    ShowOverlay("广告", nullptr);
}

void Publisher::PrepareRewardVideo() { S().rewardReady = true; }

bool Publisher::IsRewardVideoReady() { return S().rewardReady; }

void Publisher::ShowRewardVideo(const std::string& id, std::function<void()> onReward) {
    S().record.rewardVideosShown++;
    S().rewardReady = false;
    ShowOverlay("奖励视频", [onReward = std::move(onReward)] {
        // Set before `onReward` so that the callback already sees the next video as ready.
        S().rewardReady = true; // the next one is ready as soon as this one ends
        if (onReward) onReward();
    });
}

void Publisher::SetImmediate(bool immediate) { S().immediate = immediate; }
bool Publisher::IsShowingAd() { return S().showing; }
const Publisher::Record& Publisher::Recorded() { return S().record; }
// Also drops the dialog presenter and immediate mode, so both must be set again afterwards.
void Publisher::ResetForTests() { S() = State(); }

} // namespace engine
