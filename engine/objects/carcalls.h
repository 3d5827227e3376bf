// The car calls of level scripts: engine functions that take the car's geom ref first and drive
// the vehicle's mover, path finder and seats. Each answers false for a ref that is not a vehicle
// of the kind the call needs (and the seat calls for a seat the vehicle does not have).
#pragma once

#include <cstdint>

namespace CarCalls {

bool Zcar__Moveto(unsigned long car, const float* position, bool stop);
bool Zcar__Setspeedmultiplier(unsigned long car, float x);
bool Zcar__Settargetspeedmultiplier(unsigned long car, float a, float b);
bool Zcar__Getpathstartpoint(unsigned long car, float* out);
bool Zcar__Getpathendpoint(unsigned long car, float* out);
bool Zcar__Setpath(unsigned long car, unsigned long path, bool snap);
unsigned long Zcar__Getposobj(unsigned long car, const char* name);
bool Zcar__Attachactortoseat(unsigned long car, unsigned long actor, int seat);
bool Zcar__Detachactorfromseat(unsigned long car, unsigned long actor, int seat);
bool Zcar__Stop(unsigned long car, float distance);
bool Zcar__Tempstop(unsigned long car, float distance);
bool Zcar__Continue_(unsigned long car);
bool Zcar__Setcarposdir(unsigned long car, const float* position, const float* direction);
// The player character's death comes from the game: it registers the call that runs the
// player over here.
using PlayerDeathFn = void (*)();
void SetPlayerDeath(PlayerDeathFn fn);
bool Zcar__Hittesker(unsigned long car);

}  // namespace CarCalls
