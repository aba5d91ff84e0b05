// The mesh subcommand of quorvex-tool: inspects mesh files as the engine reads them, makes them
// from OBJ models, and draws a frame to a picture.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "commands.h"
#include "mesh/mesh.h"
#include "mesh_writer.h"
#include "obj_model.h"

namespace tool {
namespace {

int run_mesh(const std::vector<std::string>& args);

}  // namespace

extern const Subcommand mesh_command = {
    "mesh",
    "info FILE | convert IN.obj OUT.ddd [--binary]",
    "inspect mesh files (.ddd) or make them from OBJ models",
    "  info FILE\n"
    "      Loads FILE as the engine does and prints one fact a line:\n"
    "        variant binary|text\n"
    "        version V\n"
    "        frames N\n"
    "        frame I: N vertices, T triangles      (one line a frame; N leaves out the\n"
    "                                               records that switch triangle modes)\n"
    "        palette N\n"
    "        texture coordinates N\n"
    "        bounds X0 Y0 Z0 X1 Y1 Z1\n"
    "      A file the engine refuses prints the engine's messages on standard output,\n"
    "      'refused: REASON' on standard error, and exits with status 1.\n"
    "\n"
    "  convert IN.obj OUT.ddd [--binary]\n"
    "      Makes a mesh file from a Wavefront OBJ model (v, vt, vn and f lines; faces of any\n"
    "      number of corners). Without --binary: the text variant, version 1.1, with a\n"
    "      normal for every vertex (smoothed from the faces when the OBJ has none) and every\n"
    "      face a polygon; positions read back exactly. With --binary: the binary variant, one\n"
    "      frame of triangles, positions quantized to bytes over the model's bounding box (so\n"
    "      within half a step, 1/255 of the box, of the OBJ's), each normal the nearest of the\n"
    "      engine's 162. OUT.ddd is written whole or not at all.\n",
    run_mesh,
};

namespace {

int refuse(const std::string& reason) {
  std::fflush(stdout);
  std::fprintf(stderr, "refused: %s\n", reason.c_str());
  return kExitFailure;
}

int run_info(const std::vector<std::string>& words) {
  if (words.size() != 1) return usage_error(mesh_command, "info takes one mesh file");
  const std::string& path = words[0];
  Mesh mesh;
  std::string why;
  if (load_mesh(mesh, path.c_str(), 0, &why) == 0) {
    return refuse(why == "cannot open the file" ? "cannot open " + path : why);
  }
  std::printf("variant %s\n", mesh.variant == MeshVariant::kBinary ? "binary" : "text");
  std::printf("version %g\n", mesh.version);
  std::printf("frames %zu\n", mesh.frames.size());
  for (size_t f = 0; f < mesh.frames.size(); ++f) {
    const std::vector<VertexRecord> records = frame_records(mesh, mesh.frames[f]);
    size_t vertices = 0;
    for (const VertexRecord& r : records) vertices += is_mode_marker(r) ? 0 : 1;
    std::printf("frame %zu: %zu vertices, %zu triangles\n", f, vertices,
                build_triangles(records).size());
  }
  std::printf("palette %zu\n", mesh.palette.size());
  std::printf("texture coordinates %zu\n", mesh.texture_coordinates.size());
  float box[6];
  mesh_bounds(mesh, box);
  std::printf("bounds %g %g %g %g %g %g\n", static_cast<double>(box[0]),
              static_cast<double>(box[1]), static_cast<double>(box[2]), static_cast<double>(box[3]),
              static_cast<double>(box[4]), static_cast<double>(box[5]));
  return kExitOk;
}

int run_convert(const std::vector<std::string>& words, bool binary) {
  if (words.size() != 2) return usage_error(mesh_command, "convert takes IN.obj and OUT.ddd");
  ObjModel model;
  std::string error;
  if (!read_obj(words[0], model, error)) return refuse(error);
  std::vector<uint8_t> bytes;
  if (binary) {
    if (!binary_mesh_from_obj(model, bytes, error)) return refuse(error);
  } else {
    const std::string text = text_mesh_from_obj(model);
    bytes.assign(text.begin(), text.end());
  }
  if (!write_file_atomically(words[1], bytes.data(), bytes.size(), error)) return fail(error);
  return kExitOk;
}

int run_mesh(const std::vector<std::string>& args) {
  if (args.empty()) return usage_error(mesh_command, "no action given (info or convert)");
  const std::string& action = args[0];
  std::vector<std::string> words;
  bool binary = false;
  bool options_done = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && action == "convert" && arg == "--binary") {
      binary = true;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return usage_error(mesh_command, "unknown option '" + arg + "'");
    } else {
      words.push_back(arg);
    }
  }
  try {
    if (action == "info") return run_info(words);
    if (action == "convert") return run_convert(words, binary);
  } catch (const std::bad_alloc&) {
    return refuse("not enough memory");
  }
  return usage_error(mesh_command, "unknown action '" + action + "'");
}

}  // namespace
}  // namespace tool
