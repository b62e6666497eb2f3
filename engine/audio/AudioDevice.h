#pragma once
// The OpenAL Soft device and context, opened on first use. Without a sound device the game
// runs silent: the default device is tried first, then a loopback device that renders into
// nothing (sources still play, advance and finish), with one logged warning.
#include <cstdint>
#include <string>

namespace engine {

class AudioDevice {
public:
    // Opens the device if needed; false only when not even the silent device could be made.
    // `deviceName` picks an output by name (nullptr: the default).
    static bool Open(const char* deviceName = nullptr);
    static bool IsOpen();
    // True when sound goes nowhere (no device was found).
    static bool IsSilent();
    // Frees the context and device; sources and clips make their OpenAL objects again on
    // their next use (tests reopen with another output).
    static void Close();
    // Changes every time a device is opened, so stale OpenAL names are never reused.
    static std::uint32_t Generation();
    static std::string DeviceName();

    // Moves a silent device's playback on by one frame (sources call it; runs once a frame).
    static void Advance();
};

} // namespace engine
