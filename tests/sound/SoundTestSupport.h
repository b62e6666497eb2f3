#pragma once
// Helpers of the sound tests: OpenAL Soft's wave writer as the output, reading the WAV back,
// and a spectrum.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sound_test {

// OpenAL Soft reads its configuration at its first call: every test of this program records
// into a mono 22 050 Hz wave file.
inline const std::string& WavePath() {
    static std::string path = [] {
        auto dir = std::filesystem::temp_directory_path() / ("roadmere-sound-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::string wav = (dir / "out.wav").string(), conf = (dir / "alsoft.conf").string();
        std::ofstream(conf) << "[general]\ndrivers=wave\nfrequency=22050\nchannels=mono\n[wave]\nfile=" << wav << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        return wav;
    }();
    return path;
}

struct Wave {
    int rate = 0, channels = 0;
    std::vector<float> samples; // the first channel
};

// 16-bit or float PCM; empty samples when unreadable.
inline Wave ReadWave(const std::string& path) {
    Wave w;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0) return w;
    int format = 0, bits = 0;
    size_t i = 12;
    while (i + 8 <= b.size()) {
        std::uint32_t len;
        std::memcpy(&len, &b[i + 4], 4);
        if (std::memcmp(&b[i], "fmt ", 4) == 0) {
            std::uint16_t f, ch, bps;
            std::uint32_t rate;
            std::memcpy(&f, &b[i + 8], 2);
            std::memcpy(&ch, &b[i + 10], 2);
            std::memcpy(&rate, &b[i + 12], 4);
            std::memcpy(&bps, &b[i + 22], 2);
            format = f, bits = bps, w.channels = ch, w.rate = int(rate);
            if (format == 0xFFFE) std::memcpy(&f, &b[i + 32], 2), format = f;
        } else if (std::memcmp(&b[i], "data", 4) == 0) {
            // the writer leaves the length open until it closes; take what is there
            size_t end = len == 0 || len == 0xFFFFFFFFu ? b.size() : std::min(b.size(), i + 8 + len);
            size_t frame = size_t(bits / 8 * std::max(w.channels, 1));
            for (size_t k = i + 8; k + frame <= end; k += frame) {
                if (format == 3 && bits == 32) {
                    float x;
                    std::memcpy(&x, &b[k], 4);
                    w.samples.push_back(x);
                } else if (format == 1 && bits == 16) {
                    std::int16_t x;
                    std::memcpy(&x, &b[k], 2);
                    w.samples.push_back(float(x) / 32768.f);
                } else if (format == 1 && bits == 8) {
                    w.samples.push_back((float(static_cast<unsigned char>(b[k])) - 128.f) / 128.f);
                } else {
                    return w;
                }
            }
            return w;
        }
        i += 8 + len + (len & 1);
    }
    return w;
}

// Magnitudes of a Hann-windowed FFT of `n` (a power of two) samples from `start`.
inline std::vector<float> Spectrum(const std::vector<float>& x, size_t start, size_t n) {
    std::vector<std::complex<float>> a(n);
    for (size_t i = 0; i < n; ++i) {
        float w = 0.5f - 0.5f * std::cos(6.2831853f * float(i) / float(n - 1));
        a[i] = start + i < x.size() ? x[start + i] * w : 0.f;
    }
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<float> wl = std::polar(1.f, -6.2831853f / float(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> w = 1;
            for (size_t k = 0; k < len / 2; ++k, w *= wl) {
                auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v, a[i + k + len / 2] = u - v;
            }
        }
    }
    std::vector<float> m(n / 2);
    for (size_t i = 0; i < n / 2; ++i) m[i] = std::abs(a[i]);
    return m;
}

// The strongest frequency between lo and hi Hz, refined between bins.
inline float PeakHz(const std::vector<float>& mag, float binHz, float lo, float hi) {
    size_t b0 = std::max<size_t>(1, size_t(lo / binHz)), b1 = std::min(mag.size() - 2, size_t(hi / binHz));
    size_t best = b0;
    for (size_t b = b0; b <= b1; ++b)
        if (mag[b] > mag[best]) best = b;
    float l = mag[best - 1], c = mag[best], r = mag[best + 1];
    float d = (l - 2 * c + r) != 0 ? 0.5f * (l - r) / (l - 2 * c + r) : 0.f;
    return (float(best) + std::clamp(d, -0.5f, 0.5f)) * binHz;
}

// Energy between lo and hi Hz.
inline float BandEnergy(const std::vector<float>& mag, float binHz, float lo, float hi) {
    float e = 0;
    for (size_t b = size_t(lo / binHz); b <= size_t(hi / binHz) && b < mag.size(); ++b) e += mag[b] * mag[b];
    return e;
}

} // namespace sound_test
