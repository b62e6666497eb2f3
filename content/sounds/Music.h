#pragma once
// Music pieces of one to three minutes per scene, composed and rendered from a seed: a form of
// intro, verses, choruses, a breakdown and an outro over the mood's chords and groove. A piece
// is rendered when it is wanted (about 6 MB of samples for two minutes), so only the playing
// one takes memory.
#include "content/sounds/Sounds.h"

#include <cstdint>
#include <vector>

class Game;

namespace content::sounds {

constexpr int kMusicRate = 22050;

struct PieceInfo {
    float bpm = 0;
    int bars = 0;
    float seconds = 0;
};

// How many pieces each mood has.
int PieceCount(Mood mood);
PieceInfo DescribePiece(Mood mood, int index);
// Mono 16-bit samples at kMusicRate. Safe to call from a worker thread.
std::vector<std::int16_t> RenderPiece(Mood mood, int index);
// Gives the shell the pieces of the garage, the dealer and the city.
void AddMusicPieces(Game& game);

} // namespace content::sounds
