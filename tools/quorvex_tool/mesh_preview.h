// A frame of a mesh drawn through our software GL, for `quorvex-tool mesh preview`: seen from the
// front, flat-shaded from the mesh's normals under a fixed light, so a person can see what the
// file holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace tool {

// The colour behind the mesh: R 24, G 24, B 40.
constexpr uint16_t kPreviewBackground = (24 >> 3) << 11 | (24 >> 2) << 5 | (40 >> 3);
constexpr int kPreviewMaxSide = 2048;

// The camera looks along -z (the viewer on the +z side, y up, x to the right) without
// perspective, and scales the frame's bounding box to fill 90 % of the picture's width or height,
// whichever comes first, centred. Triangles are drawn far to near, each in one colour: its
// vertex colour times 0.25 + 0.75 * max(0, n . l), with n the mean of its corners' normals (its
// own facing where they cancel out) and l the light from the upper left front.
// Fills `pixels` (width * height RGB565); false with `error` when the frame is not there or
// has no triangles.
bool draw_mesh_preview(const Mesh& mesh, size_t frame, int width, int height,
                       std::vector<uint16_t>& pixels, std::string& error);

}  // namespace tool
