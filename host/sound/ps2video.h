// ZPS2Video: the desktop movie player. It finds the movie (a replacement in the user directory,
// the PC edition's movie, or the console movie on the disc), decodes it and shows its pictures
// by the movie clock while the mixer is held and the movie's sound plays on its own stream.
#pragma once

#include "engine/sound/basevideo.h"
#include "host/sound/moviedecoder.h"

class ZPS2Video : public ZBaseVideo {
public:
    ZPS2Video() = default;
    ~ZPS2Video() override;
    void SetFileName(const char* name) override;
    void Init() override;
    void ShowNextFrame() override;
    bool IsLastFrame() override { return false; }
    void Play() override;
    bool PlayMovie() { return true; }
    bool PlayMovieNew() { return true; }
    void DecodeFrame() {}
    void DecodeFrame(void* /*unused*/) {}

    ZPssDecoder* m_pDecoder = nullptr;
    int32_t m_iMovieTime = 0;
    bool m_bFirstPicture = true;

private:
    bool OpenSources();
    bool OpenConsoleMovie();
    void HoldMixer(bool hold);
};
