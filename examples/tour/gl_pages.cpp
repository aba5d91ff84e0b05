// The pages that draw through the GL: an offscreen target shown as a sprite and as a polygon
// texture, smooth and textured polygons, a mesh object turned, lit and depth-tested by the 3D
// commands, and the ray test that finds the point of it under the stylus.
#include "examples/tour/tour.h"
#include "mesh/commands.h"
#include "render/commands.h"

namespace tour {

namespace {

// The four corners of a square of half-side `r` about (cx, cy), turned by `angle` degrees.
void turned_square(Number cx, Number cy, Number r, Number angle, Number xs[4], Number ys[4]) {
  for (int k = 0; k < 4; ++k) {
    const Number a = angle + 45 + k * 90;
    xs[k] = cx + COSDEG(a) * r * 1.41421356;
    ys[k] = cy + SINDEG(a) * r * 1.41421356;
  }
}

// A textured quad over the whole of a picture of w x h pixels.
void textured_quad(int slot, const Number xs[4], const Number ys[4], Number w, Number h) {
  const Number us[4] = {w, 0, 0, w};
  const Number vs[4] = {h, h, 0, 0};
  POLYBEGIN(slot);
  for (int k = 0; k < 4; ++k) POLYPOINT(xs[k], ys[k], us[k], vs[k], rgb(255, 255, 255));
  POLYEND();
}

// --- the mesh ---------------------------------------------------------------------------------

// The house: its centre and size, from its box at load, place the camera.
Number g_centre[3] = {0, 0, 0};
Number g_size = 1;
bool g_house = false;
// The ray page's pointer, in screen pixels.
Number g_pointer_x = 160, g_pointer_y = 128;

// The content area as the viewport, the camera looking at the house from the front, above.
void house_view() {
  CLIPAREA(0, kContentTop, 320, kContentBottom - kContentTop);
  CAMERALOOKAT(g_centre[0], g_centre[1], g_centre[2]);
  CAMERAPOSITION(g_centre[0], g_centre[1] + g_size * 0.9, g_centre[2] + g_size * 2.2);
  CAMERAFIELD(45);
}

}  // namespace

bool load_house_mesh() {
  g_house = OBJECTLOAD(kHouseObject, RtString(kMediaFolder) + "house.ddd") != 0;
  if (!g_house) return false;
  // Faces wound either way: both sides drawn, each lit on the side seen.
  OBJECTSIDES(kHouseObject, 2);
  Number box[6];
  OBJECTBOUNDS(kHouseObject, box[0], box[1], box[2], box[3], box[4], box[5]);
  g_size = 0;
  for (int k = 0; k < 3; ++k) {
    g_centre[k] = (box[k] + box[k + 3]) / 2;
    if (box[k + 3] - box[k] > g_size) g_size = box[k + 3] - box[k];
  }
  if (g_size <= 0) g_size = 1;
  if (OBJECTLOAD(kSmallHouseObject, RtString(kMediaFolder) + "house.ddd") != 0) {
    OBJECTSIDES(kSmallHouseObject, 2);
    OBJECTSCALE(kSmallHouseObject, 0.5);
  }
  return true;
}

void offscreen_frame(const Controls& c) {
  // Draw into the target: from here until DRAWINTO(-1) the commands draw into its slot.
  DRAWINTO(0);
  FILLBOX(0, 0, 96, 64, rgb(32, 64, 96));
  FILLBOX(0, 0, 96, 12, rgb(232, 180, 48));
  PRINTTEXT("TARGET", 24, 2);
  PLACESPRITE(kBallSlot, (c.frame * 2) % 112 - 16, 24);
  DRAWINTO(-1);

  // The target's picture as a sprite...
  PLACESPRITE(kOffscreenSlot, 24, 64);
  PRINTTEXT("as a sprite", 24, 136);
  // ...and as the texture of a turning polygon.
  Number xs[4], ys[4];
  turned_square(226, 110, 44, c.frame * 2.0, xs, ys);
  textured_quad(kOffscreenSlot, xs, ys, 96, 64);
  PRINTTEXT("as a texture", 178, 176);
}

void polygons_frame(const Controls& c) {
  // A smooth fan: one colour at the centre, a rainbow round the rim.
  const Number rim[7] = {rgb(255, 0, 0),  rgb(255, 200, 0), rgb(0, 220, 0), rgb(0, 200, 255),
                         rgb(0, 40, 255), rgb(200, 0, 255), rgb(255, 0, 0)};
  POLYBEGIN(-1);
  POLYPOINT(80, 110, 0, 0, rgb(255, 255, 255));
  for (int k = 0; k < 7; ++k) {
    const Number a = c.frame * 1.5 + k * 60;
    POLYPOINT(80 + COSDEG(a) * 56, 110 + SINDEG(a) * 56, 0, 0, rim[k]);
  }
  POLYEND();
  PRINTTEXT("smooth", 56, 180);

  // A textured quad turning, its colour level pulsing with BLENDLEVEL.
  Number xs[4], ys[4];
  turned_square(236, 110, 40, -c.frame * 1.0, xs, ys);
  BLENDLEVEL(0.6 + SINDEG(c.frame * 4.0) * 0.4);
  textured_quad(kTileSlot, xs, ys, 64, 64);
  BLENDLEVEL(0);
  PRINTTEXT("textured", 204, 180);
}

void mesh_frame(const Controls& c) {
  if (!g_house) {
    print_centred("tourmedia/house.ddd did not load", 160, 110);
    return;
  }
  house_view();
  // Turning about its upright axis, with a smaller copy turning the other way through its side:
  // where they cross, the depth test decides pixel by pixel, whichever is drawn first.
  OBJECTTURN(kHouseObject, 0, c.frame * 1.5, 0);
  OBJECTTURN(kSmallHouseObject, 0, -c.frame * 2.5, 0);
  OBJECTPOSITION(kSmallHouseObject, g_centre[0] + g_size * 0.45, g_centre[1] - g_size * 0.2,
                 g_centre[2] + g_size * 0.3);
  LIGHTDIRECTION(1, -1.5, -1);
  LIGHTAMBIENT(0.3);
  OBJECTDRAW(kSmallHouseObject);
  OBJECTDRAW(kHouseObject);
  CLIPAREA(0, 0, 0, 0);
  PRINTTEXT("OBJECTTURN, OBJECTDRAW: depth and light", 8, 202);
}

void ray_frame(const Controls& c) {
  if (!g_house) {
    print_centred("tourmedia/house.ddd did not load", 160, 110);
    return;
  }
  // The pointer follows the stylus, or the stick on a console without one.
  if (c.touching && c.y >= kContentTop && c.y < kContentBottom) {
    g_pointer_x = c.x;
    g_pointer_y = c.y;
  }
  if (c.held[kKeyLeft]) g_pointer_x = g_pointer_x - 2;
  if (c.held[kKeyRight]) g_pointer_x = g_pointer_x + 2;
  if (c.held[kKeyUp]) g_pointer_y = g_pointer_y - 2;
  if (c.held[kKeyDown]) g_pointer_y = g_pointer_y + 2;
  if (g_pointer_x < 0) g_pointer_x = 0;
  if (g_pointer_x > 319) g_pointer_x = 319;
  if (g_pointer_y < kContentTop) g_pointer_y = kContentTop;
  if (g_pointer_y > kContentBottom - 1) g_pointer_y = kContentBottom - 1;

  house_view();
  OBJECTTURN(kHouseObject, 0, 30, 0);
  LIGHTDIRECTION(1, -1.5, -1);
  OBJECTDRAW(kHouseObject);
  // The ray from the camera through the pointer (viewport pixels), against the house.
  Number dx = 0, dy = 0, dz = 0;
  SCREENRAY(g_pointer_x, g_pointer_y - kContentTop, dx, dy, dz);
  const Number ex = g_centre[0], ey = g_centre[1] + g_size * 0.9, ez = g_centre[2] + g_size * 2.2;
  const Number hit = OBJECTRAYHIT(kHouseObject, ex, ey, ez, dx, dy, dz);
  // The point hit, projected back through the same viewport: it lies under the pointer.
  Number sx = 0, sy = 0;
  if (hit >= 0) POINTTOSCREEN(ex + dx * hit, ey + dy * hit, ez + dz * hit, sx, sy);
  CLIPAREA(0, 0, 0, 0);
  const Number px = g_pointer_x, py = g_pointer_y;
  if (hit >= 0) {
    sy = sy + kContentTop;
    FILLBOX(sx - 3, sy - 3, 7, 7, rgb(255, 255, 0));
    FILLBOX(sx - 1, sy - 1, 3, 3, rgb(200, 20, 20));
    PRINTTEXT(RtString("hit at distance ") + NUMBERFORMAT(0, 2, hit), 8, 202);
  } else {
    PLOTLINE(px - 6, py, px + 6, py, rgb(255, 80, 80));
    PLOTLINE(px, py - 6, px, py + 6, rgb(255, 80, 80));
    PRINTTEXT("no hit: touch the house", 8, 202);
  }
}

}  // namespace tour
