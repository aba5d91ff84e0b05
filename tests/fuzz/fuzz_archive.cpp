// The packed media archive: the directory, every member's extraction through the reader, and
// the engine's lookup, which writes the member into the SD folder.
#include <memory>
#include <vector>

#include "files/files.h"
#include "fuzz_support.h"
#include "hw/board.h"
#include "support/null_board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool board_ready = [] {
    hw::install_board(std::make_unique<NullBoard>(fuzz::work_folder() + "/"));
    return true;
  }();
  (void)board_ready;
  const std::string path = fuzz::write_input(data, size, "in.sbx");

  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) std::abort();
  media_archive::Reader reader(file);
  std::vector<std::string> names;
  if (reader.read_trailer() == media_archive::TrailerStatus::ok) {
    media_archive::Entry entry;
    std::vector<uint8_t> bytes;
    for (int count = 0; count < 64 && reader.next_entry(entry); ++count) {
      if (reader.unpack(entry, bytes) == media_archive::UnpackStatus::ok &&
          bytes.size() > media_archive::kMaxUnpackedSize)
        std::abort();
      names.push_back(entry.name);
    }
  }
  std::fclose(file);

  // The lookup by the first names the directory gave, as a game would ask for them.
  MediaArchive* handle = create_media_archive();
  set_media_archive(*handle, path.c_str());
  RtString found;
  for (size_t i = 0; i < names.size() && i < 4; ++i) {
    if (names[i].empty() || names[i].find('\0') != std::string::npos) continue;
    media_open(handle, ("grafica/" + names[i]).c_str(), found);
  }
  release_media_archive(handle);
  return 0;
}
