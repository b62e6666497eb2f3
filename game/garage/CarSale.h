#pragma once
// The file and place steps of selling the car in the current garage place: its file goes, the
// files of later copies of the same model move down one number (a move replaces what stood
// there), the later places move up one, and the current place steps back one. The caller saves
// the profile right after, so places and files disagree only between these steps and that save.
#include <string>

class PlayerData;

namespace CarSale {
// `garageId` is the sold car's occurrence k (its file ends "_k"); `folder` the data folder.
void RemoveCurrentCar(PlayerData& profile, const std::string& folder, int garageId);
} // namespace CarSale
