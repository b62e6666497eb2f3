// The music pieces: their length and level, and the memory they take.
#include "content/sounds/Music.h"

#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace content::sounds;

TEST(Music, EveryPieceLastsOneToThreeMinutesAndFitsTheMemoryBound) {
    // Only the playing piece is held, as samples and as the device's copy of them, beside the
    // scenes' short clips that play while a piece renders.
    double loops = 0;
    for (Mood m : {Mood::Loading, Mood::Garage, Mood::Dealer, Mood::City})
        for (int v = 0; v < 2; ++v) loops += MusicLoop(m, v)->Samples() * 2.0 * 2.0;
    const double bound = 20.0 * 1000 * 1000 - loops;
    EXPECT_GT(bound, 10e6);
    int pieces = 0;
    for (Mood m : {Mood::Garage, Mood::Dealer, Mood::City}) {
        EXPECT_GE(PieceCount(m), 3);
        for (int i = 0; i < PieceCount(m); ++i, ++pieces) {
            PieceInfo p = DescribePiece(m, i);
            SCOPED_TRACE(int(m) * 10 + i);
            EXPECT_GE(p.seconds, 60.f);
            EXPECT_LE(p.seconds, 180.f);
            EXPECT_LE(p.seconds * kMusicRate * 2.0 * 2.0, bound);
        }
    }
    EXPECT_GE(pieces, 10);
    // each mood keeps its tempo range
    for (int i = 0; i < PieceCount(Mood::Garage); ++i) {
        EXPECT_GE(DescribePiece(Mood::Garage, i).bpm, 84);
        EXPECT_LE(DescribePiece(Mood::Garage, i).bpm, 92);
    }
    for (int i = 0; i < PieceCount(Mood::City); ++i) {
        EXPECT_GE(DescribePiece(Mood::City, i).bpm, 124);
        EXPECT_LE(DescribePiece(Mood::City, i).bpm, 140);
    }
}

TEST(Music, APieceRendersAtItsLengthWithALevelAndAFadeOut) {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<std::int16_t> s = RenderPiece(Mood::Garage, 0);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    PieceInfo p = DescribePiece(Mood::Garage, 0);
    EXPECT_NEAR(double(s.size()) / kMusicRate, p.seconds, 0.05);
    double sum = 0;
    int peak = 0;
    for (std::int16_t v : s) sum += double(v) * v, peak = std::max(peak, std::abs(int(v)));
    double rmsDb = 20 * std::log10(std::sqrt(sum / double(s.size())) / 32768.0);
    EXPECT_GT(rmsDb, -30);
    EXPECT_LT(rmsDb, -10);
    EXPECT_LT(peak, 32767); // never clipped hard
    EXPECT_LT(std::abs(int(s.back())), 40); // faded out
    std::printf("garage piece: %.1f s at %.0f BPM, %.1f dBFS RMS, rendered in %.2f s\n", p.seconds, p.bpm, rmsDb, took);
    EXPECT_EQ(RenderPiece(Mood::Garage, 0), s); // the same piece every time
    if (const char* keep = std::getenv("ROADMERE_KEEP_MUSIC"))
        if (FILE* f = std::fopen(keep, "wb")) std::fwrite(s.data(), 2, s.size(), f), std::fclose(f);
}
