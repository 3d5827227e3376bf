// ZGameStats: statistics of the running game kept by the game data; so far the shot count and
// the action intensity that follows from the time of the last shot.
#pragma once

class ZGameStats {
public:
    struct Intensity {
        // 0 below 35 percent, 1 below 75, else 2.
        static int GetFromPercent(unsigned char percent);
    };

    ZGameStats() = default;
    virtual ~ZGameStats() = default;
    ZGameStats(const ZGameStats&) = delete;
    ZGameStats& operator=(const ZGameStats&) = delete;

    // The intensity in percent: 100 right after a shot, falling to 0 over 55 seconds of frame
    // time; at least 50 unless the local player sneaks. 0 before the first shot.
    virtual int GetIntensity() const;

    // Counts a shot and stamps the frame time (seconds).
    void IncreaseCurrentShotCount();
    void DecreaseCurrentShotCount();

    int m_nCurrentShots = 0;
    float m_fLastShotTime = -1.0f;
};
