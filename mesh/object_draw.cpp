// OBJECTDRAW: an object's triangles lit, projected onto the viewport and handed to the GL with
// four coordinates, which clips them at the near plane and draws them depth-tested; and
// DEPTHCLEAR.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gl/gl.h"
#include "mesh/commands.h"
#include "mesh/scene.h"
#include "render/gp2x_video.h"
#include "render/offscreen.h"
#include "render/render.h"

namespace {

using scene::Vec3;

// One corner as the GL reads it: x, y, z, w, s, t, red, green, blue.
constexpr int kFloatsPerCorner = 9;

// The light level of a surface facing `normal` (length 1, or 0 for none: ambient only).
double light_level(const scene::Light& light, const Vec3& towards_light, const Vec3& normal) {
  const double ambient = std::clamp(light.ambient, 0.0, 1.0);
  return ambient + (1.0 - ambient) * std::max(0.0, scene::dot(normal, towards_light));
}

// The corner lists of the last draw, kept so that each frame reuses their memory: the
// triangles facing the camera, and those seen from behind.
std::vector<float>& corner_list(bool front) {
  static std::vector<float> lists[2];
  return lists[front ? 0 : 1];
}

}  // namespace

void OBJECTDRAW(Number object) {
  scene::Object* o = scene::object_at(object);
  scene::Scene* s = scene::current_scene();
  if (o == nullptr || s == nullptr || gl::current_context() == nullptr) return;
  scene::Pose pose;
  scene::pose_of(*o, pose, true);
  if (pose.triangles == nullptr) return;
  const scene::View view = scene::current_view(s->camera);
  const Vec3 towards_light = scene::scaled(scene::normalised(s->light.direction), -1);
  constexpr double n = scene::kNear, f = scene::kFar;

  std::vector<float>& corners = corner_list(true);
  std::vector<float>& behind = corner_list(false);
  corners.clear();
  behind.clear();
  corners.reserve(pose.triangles->size() * 3 * kFloatsPerCorner);
  const std::vector<VertexRecord>& records = *pose.records;
  for (const MeshTriangle& t : *pose.triangles) {
    const Vec3* p[3] = {&pose.positions[t.corner[0]], &pose.positions[t.corner[1]],
                        &pose.positions[t.corner[2]]};
    const Vec3 face = scene::cross(scene::sub(*p[1], *p[0]), scene::sub(*p[2], *p[0]));
    const bool front = scene::dot(face, scene::sub(view.eye, *p[0])) > 0;
    if (!front && o->sides == 1) continue;
    // Normals: the file's, or the face's where the file has none.
    Vec3 normal[3];
    Vec3 mean{0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      normal[k] = pose.normals[t.corner[k]];
      if (scene::length(normal[k]) == 0) normal[k] = scene::normalised(face);
      mean = scene::add(mean, normal[k]);
    }
    // Two-sided: the side seen is lit, whichever way the file turns the triangle.
    if (o->sides == 2) {
      const Vec3 centre = scene::scaled(scene::add(scene::add(*p[0], *p[1]), *p[2]), 1.0 / 3);
      if (scene::dot(mean, scene::sub(view.eye, centre)) < 0) {
        for (Vec3& v : normal) v = scene::scaled(v, -1);
        mean = scene::scaled(mean, -1);
      }
    }
    double level[3];
    if (o->smooth) {
      for (int k = 0; k < 3; ++k) level[k] = light_level(s->light, towards_light, normal[k]);
    } else {
      level[0] = level[1] = level[2] =
          light_level(s->light, towards_light, scene::normalised(mean));
    }
    for (int k = 0; k < 3; ++k) {
      const Vec3 c = view.to_camera(*p[k]);
      const double d = c[2];
      const VertexRecord& r = records[t.corner[k]];
      const float corner[kFloatsPerCorner] = {
          static_cast<float>(view.centre_x * d + c[0] * view.focal),
          static_cast<float>(view.centre_y * d - c[1] * view.focal),
          static_cast<float>((d * (f + n) - 2 * f * n) / (f - n)),
          static_cast<float>(d),
          r.u,
          r.v,
          static_cast<float>(static_cast<double>(r.colour[0]) * level[k]),
          static_cast<float>(static_cast<double>(r.colour[1]) * level[k]),
          static_cast<float>(static_cast<double>(r.colour[2]) * level[k])};
      std::vector<float>& list = front ? corners : behind;
      list.insert(list.end(), corner, corner + kFloatsPerCorner);
    }
  }
  // Seen-from-behind faces last: where they meet a front face at the same depth (the outline
  // of a two-sided object), the front face, drawn first, keeps the pixel.
  corners.insert(corners.end(), behind.begin(), behind.end());
  if (corners.empty()) return;

  const Gp2xVideo& video = gp2x_video();
  glScissor(video.clip_x, video.clip_y, video.clip_width, video.clip_height);
  glEnable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_DITHER);
  glShadeModel(o->smooth ? GL_SMOOTH : GL_FLAT);
  OpenGLRainbows* r = renderer();
  const bool textured = o->texture >= 0 && r != nullptr;
  if (textured) {
    glBindTexture(GL_TEXTURE_2D, slot_texture(*r, o->texture));
    glEnable(GL_TEXTURE_2D);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  const GLsizei stride = kFloatsPerCorner * sizeof(float);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(4, GL_FLOAT, stride, corners.data());
  if (textured) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, stride, corners.data() + 4);
  }
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(3, GL_FLOAT, stride, corners.data() + 6);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size() / kFloatsPerCorner));
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  // As the polygon commands leave it.
  glShadeModel(GL_FLAT);
  glEnable(GL_TEXTURE_2D);
}

void DEPTHCLEAR() {
  gl::clear_depth(gl::current_context());
}
