// Mesh files made from OBJ models, in either variant, for `quorvex-tool mesh convert`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "obj_model.h"

namespace tool {

// The text variant, version 1.1: one frame, every OBJ face one polygon, a normal for every
// vertex (the OBJ's own, or one smoothed from the faces around the vertex when it has none).
// A vertex that the OBJ gives different normals at different corners is written once per
// normal. Positions are written so that they read back as the same floats.
std::string text_mesh_from_obj(const ObjModel& model);

// The binary variant: one frame of separate triangles (faces fanned from their first corner),
// positions quantized over the model's bounding box, each normal the nearest of the table, one
// white palette entry. False with `error` when the model is too large for the format.
bool binary_mesh_from_obj(const ObjModel& model, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace tool
