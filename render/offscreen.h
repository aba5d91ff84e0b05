// Offscreen targets and GL polygons: drawing into a sprite slot instead of the screen, and
// textured, coloured triangle fans through our GL.
//
// Targets are emulated in the back buffer: while one is current, drawing goes into the top-left
// corner of the screen (the target's source size), over the target's previous picture; what
// was there is kept in slot kOffscreenSaveSlot and put back when the target ends, which copies
// the corner into the target's slot. The copies in and out are plain whatever the blend level,
// so the slot and the screen come back exact.
//
// Polygons: POLYBEGIN picks a slot's picture as the texture (made on first use: 256 x 256
// RGB565, nearest resampling, rows upside down so that GL's t runs up the picture), POLYPOINT
// adds corners, POLYEND draws them as one fan with GL in screen pixels. A corner whose colour
// is the sprite key draws like any other (there is no blending).
#pragma once

#include <cstddef>
#include <cstdint>

#include "gl/gl.h"
#include "render/render.h"
#include "runtime/core/number.h"

// The slot that holds the screen underneath the current target.
constexpr int32_t kOffscreenSaveSlot = 65503;
// The most corners one polygon holds; further POLYPOINTs are dropped.
constexpr size_t kPolygonMaxCorners = size_t(1) << 24;

// A 256 x 256 GL texture from the surface (a surface without pixels makes none); its name, also
// kept in the surface's id, or 0.
uint32_t make_texture(BlitSurface& surface);
// The texture name of a slot's picture for drawing with GL (made or remade when the picture is
// new since its last texture); 0 when the slot is outside the store.
uint32_t slot_texture(OpenGLRainbows& r, int32_t slot);
// Copies the current target's drawing into its slot and restores the screen; the viewport is
// the whole screen again and no target is current. Also runs at the start of every frame.
void end_offscreen(OpenGLRainbows& r);
// The capacity a corner list of `capacity` grows to when it needs room for `needed` corners:
// 512 if that suffices, otherwise the next multiple of 128 above `needed`; 0 past the limit.
size_t polygon_capacity_for(size_t capacity, size_t needed);
// The corners added since the last POLYBEGIN, as the GL takes them: x and y in 1/256 pixel,
// texture coordinates (0, 0 untextured), the colour at the level of the time (0 .. 65536 a
// channel).
const gl::ProjectedCorner* polygon_corners();
size_t polygon_corner_count();
