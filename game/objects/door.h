// CDoorBase: what a door keeps of its state and answers about it; CDoor ("ZGEOM_SingleDoor",
// "SingleDoor", on a single geom) and CMultiDoor ("ZGROUP_MultiDoor", "MultiDoor", on a group)
// carry it as routines.
// Stand-in: a door holds its state (closed when created) and answers "DoorStatus" with it; it
// does not open, close, animate its parts, lock, play sounds, gate its room exit or answer its
// other messages yet.
#pragma once

#include "engine/scene/baseconrout.h"

#include <cstdint>

enum EDoorState : int32_t {
    DS_OPEN = 0,       // fully open, nothing pending
    DS_CLOSED = 1,
    DS_OPENING = 2,
    DS_CLOSING = 3,
    DS_WAITCLOSE = 4,  // fully open, closing by itself later
    DS_SHOTBOUNCE = 5, // flung open by a shot, rebounding
};

class CDoorBase : public ZBaseConRout {
public:
    // The door's answers to the messages it knows; 0 always.
    int Command(unsigned short id, void* data) override;

    EDoorState m_eDoorState = DS_CLOSED;
};

class CDoor : public CDoorBase {};

class CMultiDoor : public CDoorBase {};
