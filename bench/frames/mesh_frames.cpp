// The teapot scene for counting ARM instructions under qemu (bench/mesh_frames.sh): draws
// FRAMES frames of one way of drawing it and exits. Two runs of different lengths differ by
// frames alone, whatever loading and start-up cost.
//
//   mesh-frames object|fans|quad FRAMES TEAPOT.ddd [--hash]
//
// object: OBJECTDRAW and the depth clear. fans: the engine's share of the old way only, 992
// POLYPOINT fans; the program's own turning, lighting and sorting of them is done before the
// first frame for a fixed number of poses, so it cancels out with the start-up. quad: one
// polygon of four corners, 240 x 160 pixels with a colour each corner (the cost of a pixel).
// --hash prints a checksum of the back buffer after every frame, so that a change meant to be
// faster alone can be shown to draw the same pixels (and the same on x86 and under qemu).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../teapot_scene.h"
#include "render/gp2x_video.h"

int main(int argc, char** argv) {
  const bool hash = argc == 5 && std::strcmp(argv[4], "--hash") == 0;
  const std::string mode = argc == 4 || hash ? argv[1] : "";
  if (mode != "object" && mode != "fans" && mode != "quad") {
    std::fprintf(stderr, "usage: mesh-frames object|fans|quad FRAMES TEAPOT.ddd [--hash]\n");
    return 2;
  }
  const bool fans = mode == "fans";
  const int frames = std::atoi(argv[2]);
  const std::string ddd = argv[3];
  if (!teapot::set_up(ddd)) {
    std::fprintf(stderr, "mesh-frames: cannot load %s\n", ddd.c_str());
    return 1;
  }
  constexpr int kPoses = 40;
  std::vector<std::vector<teapot::FanTriangle>> poses;
  if (fans) {
    for (int i = 0; i < kPoses; ++i) poses.push_back(teapot::fan_frame(ddd, i));
  }
  uint64_t checksum = 14695981039346656037u;  // FNV-1a over every frame's pixels
  for (int frame = 0; frame < frames; ++frame) {
    if (fans) {
      teapot::draw_fans(poses[static_cast<size_t>(frame % kPoses)]);
    } else if (mode == "quad") {
      POLYBEGIN(-1);
      POLYPOINT(40, 40, 0, 0, 0x2040F0);
      POLYPOINT(280, 40, 0, 0, 0xF04020);
      POLYPOINT(280, 200, 0, 0, 0x20F040);
      POLYPOINT(40, 200, 0, 0, 0x808080);
      POLYEND();
    } else {
      teapot::draw_object_frame(frame);
    }
    if (hash) {
      const Gp2xVideo& video = gp2x_video();
      for (int32_t i = 0; i < video.width * video.height; ++i) {
        checksum = (checksum ^ video.back_virtual[i]) * 1099511628211u;
      }
    }
  }
  if (hash) std::printf("%016llx\n", static_cast<unsigned long long>(checksum));
  return 0;
}
