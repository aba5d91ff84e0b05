// The camera and the light, and the camera's projection for programs: a point's place on the
// screen and the ray through a screen position.
#include <cmath>

#include "mesh/commands.h"
#include "mesh/scene.h"

namespace {

// NaN or infinite parts become 0, so no camera, light or test ever holds a non-finite coordinate.
scene::Vec3 finite_vector(Number x, Number y, Number z) {
  auto f = [](Number v) { return std::isfinite(v) ? v : 0.0; };
  return {f(x), f(y), f(z)};
}

}  // namespace

void CAMERAPOSITION(Number x, Number y, Number z) {
  if (scene::Scene* s = scene::current_scene()) s->camera.position = finite_vector(x, y, z);
}

void CAMERALOOKAT(Number x, Number y, Number z) {
  if (scene::Scene* s = scene::current_scene()) s->camera.look_at = finite_vector(x, y, z);
}

void CAMERAFIELD(Number degrees) {
  // The field is clamped to 1..179 degrees, so 200 becomes 179, and a non-finite value falls back
  // to 60.
  if (scene::Scene* s = scene::current_scene())
    s->camera.field = std::isfinite(degrees) ? std::fmin(std::fmax(degrees, 1.0), 179.0) : 60.0;
}

void LIGHTDIRECTION(Number x, Number y, Number z) {
  if (scene::Scene* s = scene::current_scene()) s->light.direction = finite_vector(x, y, z);
}

void LIGHTAMBIENT(Number level) {
  // The level is clamped to 0..1, and a non-finite one becomes 0.
  if (scene::Scene* s = scene::current_scene())
    s->light.ambient = std::isfinite(level) ? std::fmin(std::fmax(level, 0.0), 1.0) : 0.0;
}

Number POINTTOSCREEN(Number x, Number y, Number z, Number& screen_x, Number& screen_y) {
  scene::Scene* s = scene::current_scene();
  if (s == nullptr) return 0.0;
  const scene::View view = scene::current_view(s->camera);
  const scene::Vec3 c = view.to_camera(finite_vector(x, y, z));
  // A point at or behind the camera plane, or a NaN depth, answers 0 and leaves screen_x and
  // screen_y as they were.
  if (!(c[2] > 0)) return 0.0;
  // Screen y is subtracted because camera y points up; with c = (1, 0, 2), focal 100, centre_x 160
  // and origin_x 0, screen_x is 160 + 50 = 210. The origin makes the result relative to the
  // viewport.
  screen_x = view.centre_x + c[0] * view.focal / c[2] - view.origin_x;
  screen_y = view.centre_y - c[1] * view.focal / c[2] - view.origin_y;
  // A point nearer than kNear still gets its screen position written, but answers 0.
  return c[2] >= scene::kNear ? 1.0 : 0.0;
}

void SCREENRAY(Number screen_x, Number screen_y, Number& x, Number& y, Number& z) {
  scene::Scene* s = scene::current_scene();
  // Without a scene the outputs are left unchanged.
  if (s == nullptr) return;
  const scene::View view = scene::current_view(s->camera);
  const scene::Vec3 p = finite_vector(screen_x, screen_y, 0);
  // Pixel centres: the ray through the middle of the pixel the stylus names.
  const double cx = (p[0] + view.origin_x + 0.5 - view.centre_x) / view.focal;
  const double cy = (view.centre_y - (p[1] + view.origin_y + 0.5)) / view.focal;
  // The direction is right times cx plus up times cy minus back, so the camera looks along the
  // negative of back; the result is normalised.
  const scene::Vec3 d = scene::normalised(
      scene::add(scene::add(scene::scaled(view.right, cx), scene::scaled(view.up, cy)),
                 scene::scaled(view.back, -1)));
  x = d[0];
  y = d[1];
  z = d[2];
}
