/*
 * Binds each script call on a car to the CarCalls function of the same name and converts the
 * arguments on the way. REFs pass through unresolved. Vectors are handed over as a pointer to x,
 * so the callee works on three consecutive floats, and flag words go through ScriptFlag first.
 */
#include "engine/script/natives/zcar.h"

#include "engine/objects/carcalls.h"
#include "engine/script/natives/scriptflag.h"

void Zcar__Moveto(REF car, ZVector3<float> destination, int stop)
{
    // Only the low byte of the flag counts: a stop word of 0x100 arrives as false, 0x101 as true.
    CarCalls::Zcar__Moveto(car, &destination.x, ScriptFlag(stop));
}

void Zcar__Setspeedmultiplier(REF car, float m)
{
    CarCalls::Zcar__Setspeedmultiplier(car, m);
}

void Zcar__Settargetspeedmultiplier(REF car, float speed, float acceleration)
{
    CarCalls::Zcar__Settargetspeedmultiplier(car, speed, acceleration);
}

ZVector3<float> Zcar__Getpathendpoint(REF car)
{
    ZVector3<float> point{};
    // Zeroed again on failure, so the script gets (0, 0, 0) even if the call wrote part of the
    // point first.
    if (!CarCalls::Zcar__Getpathendpoint(car, &point.x))
        point = {};
    return point;
}

ZVector3<float> Zcar__Getpathstartpoint(REF car)
{
    ZVector3<float> point{};
    if (!CarCalls::Zcar__Getpathstartpoint(car, &point.x))
        point = {};
    return point;
}

void Zcar__Setpath(REF car, REF path, int jump)
{
    CarCalls::Zcar__Setpath(car, path, ScriptFlag(jump));
}

REF Zcar__Getposobj(REF car, const char* name)
{
    return CarCalls::Zcar__Getposobj(car, name);
}

void Zcar__Attachactortoseat(REF car, REF actor, int seat)
{
    CarCalls::Zcar__Attachactortoseat(car, actor, seat);
}

void Zcar__Detachactorfromseat(REF car, REF actor, int seat)
{
    CarCalls::Zcar__Detachactorfromseat(car, actor, seat);
}

void Zcar__Stop(REF car, float time)
{
    CarCalls::Zcar__Stop(car, time);
}

void Zcar__Tempstop(REF car, float ignored)
{
    CarCalls::Zcar__Tempstop(car, ignored);
}

void Zcar__Continue_(REF car)
{
    CarCalls::Zcar__Continue_(car);
}

void Zcar__Hittesker(REF car)
{
    CarCalls::Zcar__Hittesker(car);
}

void Zcar__Setcarposdir(REF car, ZVector3<float> position, ZVector3<float> direction)
{
    CarCalls::Zcar__Setcarposdir(car, &position.x, &direction.x);
}
