// The media-archive handles and media_open, the lookup every media loader goes through.
//
// A loose file always wins. Otherwise the member is unpacked from the archive into the SD folder
// under "sbx" + two letters (from its offset and size) + its stored name, and the path of that
// copy is handed back. Nothing is cached: each lookup that reaches the archive reads its
// directory again, and each handle keeps at most one extracted file, removed at its next lookup.
//
// Safe forms of the lookup, because the archive comes from outside the program: members whose
// offsets or sizes lie outside the file, whose LZO stream is damaged, or whose stated length is
// wrong or above 64 MiB are "not found"; a stored name that is not a plain file name never
// matches; the copy is created without following a symbolic link planted under its name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "files/files.h"
#include "hw/board.h"

namespace {

void remove_extracted(MediaArchive& handle) {
  if (handle.last_extracted.empty()) return;
  std::remove(handle.last_extracted.c_str());
  handle.last_extracted.clear();
}

// "sbx" with its last two letters taken from the entry's offset and size (as unsigned values).
std::string extraction_path(const media_archive::Entry& entry) {
  std::string path = hw::board().sd_folder();
  if (!path.empty() && path.back() != '/') path += '/';
  path += "sbx";
  path += static_cast<char>('A' + static_cast<uint32_t>(entry.offset) % 26);
  path += static_cast<char>('A' + static_cast<uint32_t>(entry.size) % 26);
  path += entry.name;
  return path;
}

// Writes the member's bytes to `path`; a partial copy is removed again.
bool write_extracted(const std::string& path, const std::vector<uint8_t>& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool closed = close(fd) == 0;
  if (done != bytes.size() || !closed) {
    unlink(path.c_str());
    return false;
  }
  return true;
}

MediaArchive* g_lookup_archive = nullptr;
MediaArchive* g_spare_archive = nullptr;

}  // namespace

MediaArchive*& lookup_archive() {
  return g_lookup_archive;
}
MediaArchive*& spare_archive() {
  return g_spare_archive;
}

MediaArchive* create_media_archive() {
  return new MediaArchive();
}

void release_media_archive(MediaArchive*& handle) {
  if (handle == nullptr) return;
  handle->enabled = 1;
  remove_extracted(*handle);
  delete handle;
  handle = nullptr;
}

void set_media_archive(MediaArchive& handle, TextArg archive_path) {
  handle.enabled = 1;
  remove_extracted(handle);
  handle.archive_path.assign(archive_path.data, archive_path.length);
}

void SETMEDIAARCHIVE(TextArg lookup_archive, TextArg spare_archive) {
  // Both texts are copied before either handle changes.
  const std::string lookup(lookup_archive.data, lookup_archive.length);
  const std::string spare(spare_archive.data, spare_archive.length);
  if (::lookup_archive() != nullptr) set_media_archive(*::lookup_archive(), lookup.c_str());
  if (::spare_archive() != nullptr) set_media_archive(*::spare_archive(), spare.c_str());
}

bool media_open(MediaArchive* handle, TextArg name, RtString& path) {
  // `name` may view `path`'s own buffer: take the copy before anything writes `path`.
  const std::string requested(name.data, name.length);
  if (handle != nullptr) remove_extracted(*handle);
  if (requested.empty()) {
    path = "";
    return false;
  }
  // What the program wrote itself comes first (files/data_folder.cpp).
  const std::string loose_name = data_path_for_reading(requested);
  if (FILE* loose = fopen_case(loose_name.c_str(), "rb")) {
    std::fclose(loose);
    path = loose_name.c_str();
    return true;
  }
  if (handle == nullptr || handle->enabled == 0) {
    std::printf("can't open(0): %s\n", requested.c_str());
    return false;
  }
  if (handle->archive_path.empty()) {
    handle->enabled = 0;
    std::printf("can't open(2): %s\n", requested.c_str());
    return false;
  }
  // The engine starts with the program folder itself named as the archive: a folder holds no
  // member, and is answered as an archive without the member is.
  struct stat info;
  if (stat(handle->archive_path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    path = "";
    std::printf("can't open(3): %s\n", requested.c_str());
    return false;
  }
  FILE* archive = fopen_case(handle->archive_path.c_str(), "rb");
  if (archive == nullptr) {
    handle->enabled = 0;
    std::printf("can't open(1): %s\n", requested.c_str());
    return false;
  }

  media_archive::Reader reader(archive);
  const media_archive::TrailerStatus trailer = reader.read_trailer();
  if (trailer == media_archive::TrailerStatus::bad_magic) {
    handle->enabled = 0;
    std::fclose(archive);
    return false;
  }
  media_archive::Entry entry;
  std::vector<uint8_t> bytes;
  const bool found = trailer == media_archive::TrailerStatus::ok &&
                     reader.find(media_archive::sought_name(requested), entry) &&
                     reader.unpack(entry, bytes) == media_archive::UnpackStatus::ok;
  std::fclose(archive);
  if (!found) {
    path = "";
    std::printf("can't open(3): %s\n", requested.c_str());
    return false;
  }

  const std::string target = extraction_path(entry);
  if (!write_extracted(target, bytes)) {
    // Not handed back: the caller would open whatever stands under that name instead.
    std::printf("can't write to file: %s\n", target.c_str());
    path = "";
    return false;
  }
  handle->last_extracted = target;
  path = target.c_str();
  return true;
}
