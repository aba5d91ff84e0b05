// The packed media archive "gp2x_quorvex.sbx": its directory lists every picture and each
// member unpacks (LZO1X after a 4-byte length) to exactly the loose file's bytes.
#include <gtest/gtest.h>
#include <lzo/lzo1x.h>

#include <map>

#include "media/media_test_util.h"

namespace {

TEST(MediaArchive, MembersEqualTheLooseFiles) {
  const auto dir = media_test::bin_dir();
  std::vector<uint8_t> sbx = media_test::read_bytes(dir / "gp2x_quorvex.sbx");
  if (sbx.empty()) GTEST_SKIP() << "no gp2x_quorvex.sbx in " << dir << " (build 'media' first)";
  ASSERT_EQ(lzo_init(), LZO_E_OK);
  ASSERT_GE(sbx.size(), 7u);
  const size_t tail = sbx.size() - 7;
  ASSERT_EQ(sbx[tail], 's');
  ASSERT_EQ(sbx[tail + 1], 'b');
  ASSERT_EQ(sbx[tail + 2], 'X');
  int32_t dir_off = int32_t(media_test::le32(sbx, tail + 3));
  // Negative offsets count from the end of the file, for the directory and the members.
  auto position = [&](int32_t off) -> size_t {
    return off >= 0 ? size_t(off) : sbx.size() - size_t(-int64_t(off));
  };
  size_t at = position(dir_off);
  std::map<std::string, std::vector<uint8_t>> members;
  while (at < tail) {
    uint8_t n = sbx[at++];
    if (n == 0) break;
    ASSERT_LE(at + n + 8, sbx.size());
    std::string name(sbx.begin() + long(at), sbx.begin() + long(at + n));
    at += n;
    size_t off = position(int32_t(media_test::le32(sbx, at)));
    uint32_t size = media_test::le32(sbx, at + 4);
    at += 8;
    ASSERT_GE(size, 4u) << name;
    ASSERT_LE(off + size, sbx.size()) << name;
    uint32_t unpacked = media_test::le32(sbx, off);
    std::vector<uint8_t> out(unpacked + 16);
    lzo_uint out_len = unpacked;
    int rc = lzo1x_decompress_safe(&sbx[off + 4], size - 4, out.data(), &out_len, nullptr);
    ASSERT_EQ(rc, LZO_E_OK) << name;
    ASSERT_EQ(out_len, unpacked) << name;
    out.resize(out_len);
    members[name] = std::move(out);
  }
  for (const std::string& rel : media_test::generated_files()) {
    if (rel.rfind("grafica/", 0) != 0) continue;
    std::string name = rel.substr(8);
    auto it = members.find(name);
    ASSERT_NE(it, members.end()) << name << " is not in the archive";
    EXPECT_EQ(it->second, media_test::read_bytes(dir / rel)) << name << " differs";
  }
}

}  // namespace
