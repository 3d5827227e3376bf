/*
 * Matches each bone name of a link object against a fixed name table and stores the bone's number
 * in the slot of the matching name. Cars also gather their wheel bones in a list, in bone order
 * rather than name order.
 */
#include "engine/objects/vehiclebones.h"

#include "engine/actors/lnkobj.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// The position in this table is the enum value, so names and enumerators must keep the same order
// and count; a missing name would leave a null for the compare.
const char* const kCarNames[ZCarMoveModelIF::eNames] = {
    "BODY",           "WHEEL_FRONT_LEFT", "WHEEL_FRONT_RIGHT", "WHEEL_BACK_LEFT", "WHEEL_BACK_RIGHT",
    "WHEEL_BACK_LEFT_2", "WHEEL_BACK_RIGHT_2", "SEAT_FRONT_LEFT", "SEAT_FRONT_RIGHT", "SEAT_BACK_LEFT",
    "SEAT_BACK_RIGHT", "DOOR_FRONT_LEFT",  "DOOR_FRONT_RIGHT",  "DOOR_BACK_LEFT",  "DOOR_BACK_RIGHT"};

const char* const kBoatNames[ZBoatMoveModelIF::eNames] = {"BODY",           "SEAT_FRONT_LEFT", "SEAT_FRONT_RIGHT",
                                                          "SEAT_MID_LEFT",  "SEAT_MID_RIGHT",  "SEAT_BACK_LEFT",
                                                          "SEAT_BACK_RIGHT"};

}  // namespace

void ZCarMoveModelIF::Scan(const ZLNKOBJ& object)
{
    // Empties the wheel list so that a repeated scan does not append to the old one.
    m_iWheels = 0;
    const int bones = object.NumActiveBones();
    // Indexes are stored in 16 bits, hence the bound on the bone number.
    for (int bone = 0; bone < bones && bone <= 0xFFFF; ++bone) {
        const char* name = object.GetBoneName(bone);
        if (!name)
            continue;
        for (int k = 0; k < eNames; ++k) {
            if (SDL_strcasecmp(name, kCarNames[k]) != 0)
                continue;
            m_aIndex[k] = static_cast<uint16_t>(bone);
            // If two bones share a wheel name, the later one takes the index slot but both enter
            // the list, so the cap is needed although there are only six wheel names.
            if (k >= eWheelFrontLeft && k <= eWheelBackRight2 && m_iWheels < kMaxWheels)
                m_aWheels[m_iWheels++] = static_cast<uint16_t>(bone);
            break;
        }
    }
}

void ZBoatMoveModelIF::Scan(const ZLNKOBJ& object)
{
    const int bones = object.NumActiveBones();
    for (int bone = 0; bone < bones && bone <= 0xFFFF; ++bone) {
        const char* name = object.GetBoneName(bone);
        if (!name)
            continue;
        for (int k = 0; k < eNames; ++k) {
            if (std::strcmp(name, kBoatNames[k]) == 0) {
                m_aIndex[k] = static_cast<uint16_t>(bone);
                break;
            }
        }
    }
}
