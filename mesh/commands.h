// The 3D commands a program calls: objects (meshes read from .ddd files, placed, turned, scaled
// and drawn with depth and light), the camera and the light, vector maths and collision tests.
//
// Space is right-handed with y up; angles are degrees. Objects are numbered 0..1023; a number
// outside, or an object with nothing loaded, makes a command do nothing (tests answer 0, or -1
// for OBJECTRAYHIT). Screen positions are pixels relative to the viewport (CLIPAREA), as for
// the drawing commands.
#pragma once

#include "runtime/core/number.h"
#include "runtime/core/rt_string.h"

// Objects.
Number OBJECTLOAD(Number object, TextArg name);
void OBJECTFREE(Number object);
void OBJECTPOSITION(Number object, Number x, Number y, Number z);
void OBJECTTURN(Number object, Number x_angle, Number y_angle, Number z_angle);
void OBJECTSCALE(Number object, Number factor);
void OBJECTFRAME(Number object, Number frame);
void OBJECTTEXTURE(Number object, Number slot);
void OBJECTSIDES(Number object, Number sides);
void OBJECTSHADING(Number object, Number smooth);
void OBJECTDRAW(Number object);
void DEPTHCLEAR();

// Camera and light.
void CAMERAPOSITION(Number x, Number y, Number z);
void CAMERALOOKAT(Number x, Number y, Number z);
void CAMERAFIELD(Number degrees);
void LIGHTDIRECTION(Number x, Number y, Number z);
void LIGHTAMBIENT(Number level);
Number POINTTOSCREEN(Number x, Number y, Number z, Number& screen_x, Number& screen_y);
void SCREENRAY(Number screen_x, Number screen_y, Number& x, Number& y, Number& z);

// Vector maths.
Number VECTORLENGTH(Number x, Number y, Number z);
Number VECTORDOT(Number x1, Number y1, Number z1, Number x2, Number y2, Number z2);
void VECTORCROSS(Number x1, Number y1, Number z1, Number x2, Number y2, Number z2, Number& x,
                 Number& y, Number& z);
Number VECTORNORMALISE(Number& x, Number& y, Number& z);

// Collision tests against the objects as placed.
Number OBJECTRAYHIT(Number object, Number x, Number y, Number z, Number dx, Number dy, Number dz);
Number OBJECTSPHEREHIT(Number object, Number x, Number y, Number z, Number radius);
Number OBJECTSTOUCH(Number object1, Number object2);
Number OBJECTBOUNDS(Number object, Number& x1, Number& y1, Number& z1, Number& x2, Number& y2,
                    Number& z2);
