// A small writer of the crowd's raw-bones block layout, for tests and fuzz targets: one
// animation per track, keys filled by the caller's function (or zero, a unit quaternion's w).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {

struct SRawTrack {
    std::string m_Name;
    int m_nFrames = 2;
    int m_nBones = 1;
    uint8_t m_nLoop = 1;
    float m_fFrameTime = 0.1f;
    float m_fSpeed = 0.0f;
    // 7 int16 per key (position x, y, z; quaternion x, y, z, w), frame by frame, bone by bone;
    // empty: zero positions and identity rotations.
    std::vector<int16_t> m_Keys;
};

inline SRawTrack RawTrack(const char* name, int frames = 2, int bones = 1, uint8_t loop = 1, float frameTime = 0.1f,
                          float speed = 0.0f, std::vector<int16_t> keys = {})
{
    return SRawTrack{name, frames, bones, loop, frameTime, speed, std::move(keys)};
}

inline std::string RawBonesBlock(const std::vector<SRawTrack>& tracks)
{
    std::string out(44 + 4 * tracks.size(), '\0');
    out[0] = char(tracks.size());
    out[2] = 1;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const SRawTrack& t = tracks[i];
        const uint32_t at = uint32_t(out.size());
        std::memcpy(&out[44 + 4 * i], &at, 4);
        std::string head(28, '\0');
        std::memcpy(&head[0], t.m_Name.data(), t.m_Name.size() < 15 ? t.m_Name.size() : 15);
        const int16_t frames = int16_t(t.m_nFrames);
        std::memcpy(&head[16], &frames, 2);
        head[18] = char(t.m_nBones);
        head[19] = char(t.m_nLoop);
        std::memcpy(&head[20], &t.m_fFrameTime, 4);
        std::memcpy(&head[24], &t.m_fSpeed, 4);
        out += head;
        std::vector<int16_t> keys = t.m_Keys;
        if (keys.empty())
            for (int k = 0; k < t.m_nFrames * t.m_nBones; ++k)
                keys.insert(keys.end(), {0, 0, 0, 0, 0, 0, 32767});
        out.append(reinterpret_cast<const char*>(keys.data()), keys.size() * 2);
    }
    return out;
}

}  // namespace kvntest
