#pragma once
// A sound file of the game's data decoded to mono samples (-1 to 1), and
// the levels the tests read from them.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace decoded {

// The mono samples of an Ogg Vorbis file; empty when it does not open.
inline std::vector<float> ReadOggMono(const std::string& path) {
    std::vector<float> mono;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        return mono;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames <= 0)
            break;
        const int channels = ov_info(&file, section)->channels;
        for (long i = 0; i < frames; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += pcm[c][i];
            mono.push_back(sum / channels);
        }
    }
    ov_clear(&file);
    return mono;
}

inline float Rms(const std::vector<float>& samples, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += samples[i] * samples[i];
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

inline float Rms(const std::vector<float>& samples) { return Rms(samples, 0, samples.size()); }

inline float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

inline float Decibels(float level) { return 20.0f * std::log10(std::max(level, 1e-9f)); }

}  // namespace decoded
