#pragma once
// The online session. So far only the flag a new car reads at start-up: once the session has
// started creating other players' cars, a new car is a remote one and reads no files.
class Multiplayer {
public:
    static inline bool myCarLoaded = false;
};
