// Reads what libmpv wrote with ao=pcm (s16, mono, 8 kHz, no header) and cuts
// it into runs of silence and of the known test tones.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace media {

constexpr int kRate = 8000;

// Up to the size the file has now: a looping player keeps writing to it.
inline std::vector<std::int16_t> readPcm(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return {};
    std::vector<unsigned char> bytes(size);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    std::vector<std::int16_t> samples(static_cast<std::size_t>(in.gcount()) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

struct Run {
    int hz; // 0 for silence, -1 for anything not a known tone
    double start;
    double length;
};

// Blocks of 20 ms are silence, the known tone that holds most of the sound
// around them, or other. Runs shorter than 60 ms (the codecs' edges) and
// other sound shorter than 200 ms (RealAudio's hiccups in a steady tone) are
// dropped and their neighbours joined.
inline std::vector<Run> runs(const std::vector<std::int16_t>& s, const std::vector<int>& tones) {
    constexpr std::size_t block = kRate / 50;
    constexpr std::size_t window = 2 * block; // Hann, 25 Hz apart: tones 100 Hz apart stay apart
    constexpr double pi = 3.14159265358979323846;
    std::vector<int> kinds;
    for (std::size_t at = 0; at + block <= s.size(); at += block) {
        double energy = 0;
        for (std::size_t i = at; i < at + block; ++i)
            energy += double(s[i]) * s[i];
        int kind = 0;
        if (std::sqrt(energy / block) >= 600) {
            kind = -1;
            const std::size_t from = at >= block / 2 ? at - block / 2 : 0;
            const std::size_t n = std::min(window, s.size() - from);
            double windowed = 0;
            std::vector<double> x(n);
            for (std::size_t i = 0; i < n; ++i) {
                x[i] = s[from + i] * 0.5 * (1 - std::cos(2 * pi * double(i) / double(n - 1)));
                windowed += x[i] * x[i];
            }
            for (int tone : tones) {
                // Goertzel: the tone's share of the windowed energy, 1 for a pure tone.
                const double w = 2 * pi * tone / kRate, k = 2 * std::cos(w);
                double s1 = 0, s2 = 0;
                for (double v : x) {
                    const double s0 = v + k * s1 - s2;
                    s2 = s1;
                    s1 = s0;
                }
                const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
                if (power / (windowed * double(n) / 3) > 0.5)
                    kind = tone;
            }
        }
        kinds.push_back(kind);
    }

    std::vector<Run> raw;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (!raw.empty() && raw.back().hz == kinds[i])
            raw.back().length += 0.02;
        else
            raw.push_back({kinds[i], i * 0.02, 0.02});
    }
    std::vector<Run> out;
    for (const Run& r : raw) {
        if (r.length < 0.059 || (r.hz < 0 && r.length < 0.199))
            continue;
        if (!out.empty() && out.back().hz == r.hz)
            out.back().length = r.start + r.length - out.back().start;
        else
            out.push_back(r);
    }
    return out;
}

inline std::vector<Run> tonesOf(const std::vector<Run>& all, int hz) {
    std::vector<Run> out;
    for (const Run& r : all)
        if (r.hz == hz)
            out.push_back(r);
    return out;
}

inline std::string describe(const std::vector<Run>& all) {
    std::string text;
    for (const Run& r : all)
        text += std::to_string(r.hz) + "Hz@" + std::to_string(r.start).substr(0, 5) + "+" +
                std::to_string(r.length).substr(0, 5) + " ";
    return text;
}

} // namespace media
