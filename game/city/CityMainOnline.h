#pragma once
// The online menu as the city controller sees it. The online game implements it; until then
// the city has none and its online button only refuses during a race.
class CityOnlineMenu {
public:
    virtual ~CityOnlineMenu() = default;
    virtual void Show(bool show) = 0;
    virtual bool IsShowing() const = 0;
    virtual bool IsConnecting() const = 0;
    // this peer hosts the online game
    virtual bool IsHost() const = 0;
};
