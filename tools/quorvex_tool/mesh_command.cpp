// The mesh subcommand of quorvex-tool: inspects mesh files as the engine reads them, makes them
// from OBJ models, and draws a frame to a picture. Counts print as unsigned long, which the
// console build's C library formats (it knows no %zu).
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "commands.h"
#include "files/files.h"
#include "mesh/mesh.h"
#include "mesh_preview.h"
#include "mesh_writer.h"
#include "obj_model.h"
#include "render/png_writer.h"

namespace tool {
namespace {

// Declared ahead of mesh_command because the record below names it before the definition further
// down.
int run_mesh(const std::vector<std::string>& args);

}  // namespace

// The extern marks this const definition as having external linkage, so main.cpp's table can point
// at it.
extern const Subcommand mesh_command = {
    "mesh",
    "info FILE | convert IN.obj OUT.ddd [--binary] | preview FILE OUT.png [--frame N] "
    "[--size WxH]",
    "inspect mesh files (.ddd), make them from OBJ models, draw them",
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
    "      engine's 162. OUT.ddd is written whole or not at all.\n"
    "\n"
    "  preview FILE OUT.png [--frame N] [--size WxH]\n"
    "      Draws frame N (default 0) of FILE through the engine's software GL into a PNG of\n"
    "      WxH pixels (default 320x240, at most 2048 a side): seen from the front (looking\n"
    "      along -z, y up) without perspective, the frame's bounding box filling 90 % of the\n"
    "      width or the height, centred; each triangle flat-shaded from its normals under a\n"
    "      light from the upper left front, far triangles first, on a dark blue-grey\n"
    "      background.\n",
    run_mesh,
};

namespace {

// Standard output is flushed first, so any engine messages already printed there appear before the
// reason on standard error. Always returns status 1.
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
  // load_mesh returns 0 on refusal and puts the reason in why. The engine's generic open failure
  // is replaced by a message that names the path.
  if (load_mesh(mesh, path.c_str(), 0, &why) == 0) {
    return refuse(why == "cannot open the file" ? "cannot open " + path : why);
  }
  std::printf("variant %s\n", mesh.variant == MeshVariant::kBinary ? "binary" : "text");
  std::printf("version %g\n", mesh.version);
  std::printf("frames %lu\n", static_cast<unsigned long>(mesh.frames.size()));
  for (size_t f = 0; f < mesh.frames.size(); ++f) {
    // Each frame's vertex count leaves out the mode-marker records. Its triangle count comes from
    // build_triangles over the same records.
    const std::vector<VertexRecord> records = frame_records(mesh, mesh.frames[f]);
    size_t vertices = 0;
    for (const VertexRecord& r : records) vertices += is_mode_marker(r) ? 0 : 1;
    std::printf("frame %lu: %lu vertices, %lu triangles\n", static_cast<unsigned long>(f),
                static_cast<unsigned long>(vertices),
                static_cast<unsigned long>(build_triangles(records).size()));
  }
  std::printf("palette %lu\n", static_cast<unsigned long>(mesh.palette.size()));
  std::printf("texture coordinates %lu\n",
              static_cast<unsigned long>(mesh.texture_coordinates.size()));
  float box[6];
  // The six numbers are printed in the order the help gives: X0 Y0 Z0 X1 Y1 Z1.
  mesh_bounds(mesh, box);
  std::printf("bounds %g %g %g %g %g %g\n", static_cast<double>(box[0]),
              static_cast<double>(box[1]), static_cast<double>(box[2]), static_cast<double>(box[3]),
              static_cast<double>(box[4]), static_cast<double>(box[5]));
  return kExitOk;
}

// Only the binary conversion can refuse the model; the text conversion always yields a string.
// Both results become one byte buffer for a single replace_file call.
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
  // A failure to write the output is a file problem, reported through fail rather than refuse,
  // though both return status 1.
  if (!replace_file(words[1], bytes.data(), bytes.size(), error)) return fail(error);
  return kExitOk;
}

// "WxH" with both sides 1..kPreviewMaxSide.
bool parse_size(const std::string& text, int& width, int& height) {
  // The text splits at the first 'x'. "640x480" gives 640 and 480. "640x480x2" fails, because its
  // second part "480x2" holds a non-digit.
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int sides[2] = {0, 0};
  const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
  for (int i = 0; i < 2; ++i) {
    // Allowing at most 4 digits keeps the running value within 9999, so it cannot overflow int
    // before the range check below.
    if (parts[i].empty() || parts[i].size() > 4) return false;
    for (char c : parts[i]) {
      if (c < '0' || c > '9') return false;
      sides[i] = sides[i] * 10 + (c - '0');
    }
    // Both sides must lie in 1..kPreviewMaxSide; "0x240" is refused here. width and height are set
    // only when both sides pass.
    if (sides[i] < 1 || sides[i] > kPreviewMaxSide) return false;
  }
  width = sides[0];
  height = sides[1];
  return true;
}

// Loads the mesh the same way run_info does, draws into a buffer of width*height pixels, and only
// then writes the PNG. A drawing failure is a refusal, and a writing failure is a file error.
int run_preview(const std::vector<std::string>& words, size_t frame, int width, int height) {
  if (words.size() != 2) return usage_error(mesh_command, "preview takes FILE and OUT.png");
  Mesh mesh;
  std::string why;
  if (load_mesh(mesh, words[0].c_str(), 0, &why) == 0) {
    return refuse(why == "cannot open the file" ? "cannot open " + words[0] : why);
  }
  std::vector<uint16_t> pixels;
  // The software GL's memory set-up announces itself on standard output, where the preview
  // reports only what it wrote.
  bool drawn = false;
  // Everything the drawing prints is suppressed. drawn and why are captured by reference so the
  // result survives the quiet run.
  run_quietly([&] { drawn = draw_mesh_preview(mesh, frame, width, height, pixels, why); });
  if (!drawn) return refuse(why);
  // The row stride passed is width, matching the tightly packed buffer that draw_mesh_preview
  // fills.
  if (!write_png_rgb565(words[1], pixels.data(), width, height, width, why)) {
    return fail("cannot write " + words[1] + ": " + why);
  }
  std::printf("wrote %s: frame %lu, %dx%d\n", words[1].c_str(), static_cast<unsigned long>(frame),
              width, height);
  return kExitOk;
}

int run_mesh(const std::vector<std::string>& args) {
  if (args.empty()) {
    return usage_error(mesh_command, "no action given (info, convert or preview)");
  }
  const std::string& action = args[0];
  std::vector<std::string> words;
  bool binary = false;
  size_t frame = 0;
  int width = 320, height = 240;
  bool options_done = false;
  // All arguments are parsed before the action is dispatched. Each option is recognised only for
  // its own action, so "info F --binary" is reported as an unknown option. After "--", every
  // argument is a word, even one starting with '-'.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && action == "convert" && arg == "--binary") {
      binary = true;
    } else if (!options_done && action == "preview" && (arg == "--frame" || arg == "--size")) {
      // The option's value is the next argument, and ++i consumes it so the loop does not treat it
      // as a word.
      if (i + 1 >= args.size()) return usage_error(mesh_command, arg + " needs a value");
      const std::string& value = args[++i];
      if (arg == "--size" && !parse_size(value, width, height)) {
        return usage_error(mesh_command,
                           "--size wants WxH, each side 1.." + std::to_string(kPreviewMaxSide));
      }
      if (arg == "--frame") {
        // Nine digits at most keeps the value below 10^9, so std::stoul can neither throw nor
        // wrap.
        if (value.empty() || value.size() > 9 ||
            value.find_first_not_of("0123456789") != std::string::npos) {
          return usage_error(mesh_command, "--frame wants a frame number");
        }
        frame = std::stoul(value);
      }
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return usage_error(mesh_command, "unknown option '" + arg + "'");
    } else {
      words.push_back(arg);
    }
  }
  // Memory exhaustion inside an action is reported as "refused: not enough memory" here, before
  // main's own handler could see it.
  try {
    if (action == "info") return run_info(words);
    if (action == "convert") return run_convert(words, binary);
    if (action == "preview") return run_preview(words, frame, width, height);
  } catch (const std::bad_alloc&) {
    return refuse("not enough memory");
  }
  // Reached only when no action matched. Option errors for such an action are still reported
  // first, by the loop above.
  return usage_error(mesh_command, "unknown action '" + action + "'");
}

}  // namespace
}  // namespace tool
