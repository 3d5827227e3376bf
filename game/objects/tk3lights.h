// CLightOnOff ("LightOnOff"): switches its own geom on "Activate" and off "Deactivate": an
// environment by its colour, a light by enabling it, any other geom by making it active.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"

class CLightOnOff : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return ZBaseConRout::Info; }
    void Init() override {}
    int Command(unsigned short id, void* data) override;

    static ZMessageResolver m_msgActivate, m_msgDeactivate;
};
