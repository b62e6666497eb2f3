#pragma once
// Stand-in for the publisher's SDK: remote switches, requests, a native dialog, interstitials
// and reward videos. It behaves to the game as the real SDK does: answers come on later
// frames, a reward video shows for a moment and then reports its reward once.
//
// Settings: the remote switch "400" comes from the environment variable ROADMERE_SWITCH_400
// (comma-separated list) or from "switch400" in the data folder's "services.json"
// (a list of strings, or one string). Tests call SetImmediate(true) so ads finish at once.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Publisher {
public:
    static std::vector<std::string> RemoteSwitch(const std::string& id);
    static void SetRemoteSwitch(const std::string& id, std::vector<std::string> value); // tests
    // Request "911" asks for the privacy policy: the stand-in shows its short text in a dialog.
    static void Request(const std::string& id, const std::vector<std::string>& args = {});
    static void ShowNativeDialog(const std::string& text);
    // The real SDK draws its own boxes; the stand-in borrows the game's. The game sets what
    // puts a text on screen with an OK button; without one the text only reaches the log.
    using DialogPresenter = std::function<void(const std::string& text)>;
    static void SetDialogPresenter(DialogPresenter present);
    static const char* PolicyText();

    static void PrepareInterstitial();
    static void ShowInterstitial();
    static void PrepareRewardVideo();
    static bool IsRewardVideoReady();
    // `onReward` runs once, after the video has been shown.
    static void ShowRewardVideo(const std::string& id, std::function<void()> onReward);

    // How long the stand-in's overlays stay up; 0 answers on the next frame.
    static void SetImmediate(bool immediate);
    static bool IsShowingAd();

    // What the stand-in has been asked (for tests and the overlay drawer).
    struct Record {
        std::vector<std::string> requests;
        std::vector<std::string> dialogs;
        int interstitialsShown = 0;
        int rewardVideosShown = 0;
        std::string overlayText; // what is on screen now; empty when nothing
    };
    static const Record& Recorded();
    static void ResetForTests();
};

} // namespace engine
