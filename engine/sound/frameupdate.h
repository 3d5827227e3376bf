// The audio frame-update event: a fixed container of up to 1,024 callbacks that the sound
// module runs once per sound update (unless paused). Subscribers add themselves; the module
// empties it (deleting the callbacks) at scene push, reset and before a game is loaded.
#pragma once

#include <cstdint>

namespace StructEvent {
struct empty {};
}  // namespace StructEvent

class IStructEventCall {
public:
    virtual ~IStructEventCall() = default;
    virtual void operator()(const StructEvent::empty& argument) = 0;

    // 1: the slot is emptied after the callback ran.
    uint8_t m_bRemoveAfterCall = 0;
};

namespace Audio::Events {

class Container {
public:
    enum { kCapacity = 1024 };

    Container() = default;
    ~Container() { Clear(); }
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    void operator()(const StructEvent::empty& argument = {});
    // Takes the callback; false (and deletes it) when the container is full.
    bool Add(IStructEventCall* call);
    // Empties the slot of the callback (deleting it); false when it is not there.
    bool Remove(IStructEventCall* call);
    void _RemoveEvents();
    // Deletes every callback.
    void Clear();

    uint32_t m_lCount = 0;
    IStructEventCall* m_apCalls[kCapacity] = {};
    uint8_t m_bEnabled = 1;
    uint8_t m_bStopRequest = 0;
    uint8_t m_bWalking = 0;   // slots keep their places while the callbacks run
};

extern Container Event_FrameUpdate;

}  // namespace Audio::Events
