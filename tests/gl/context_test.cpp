// The GL subset the video output and the renderer set-up use: a context on an RGB565 buffer
// with its memory in upper memory, the extension string, the current colour, texture names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "gl/gl.h"
#include "gl/state.h"
#include "render/memory/upper_memory.h"

namespace {

class GlContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    map_upper_memory();
    testing::internal::GetCapturedStdout();
    buffer_ = static_cast<uint16_t*>(UpperMalloc(320 * 240 * 2));
    ASSERT_NE(buffer_, nullptr);
    context_ = gl::open_context(320, 240, buffer_);
    ASSERT_NE(context_, nullptr);
  }
  void TearDown() override {
    gl::close_context(context_);
    UpperFree(buffer_);
  }
  uint16_t* buffer_ = nullptr;
  gl::Context* context_ = nullptr;
};

TEST_F(GlContextTest, LivesInUpperMemoryOnTheGivenBuffer) {
  EXPECT_EQ(gl::current_context(), context_);
  EXPECT_EQ(gl::colour_buffer(context_), buffer_);
  uint16_t* depth = gl::depth_buffer(context_);
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(GetUpperSize(depth), 150 * 1024);  // 320 x 240 x 2 bytes in whole blocks
  EXPECT_GT(GetUpperSize(context_), 0);
  // Cleared to the farthest depth, so the first depth-tested drawing passes everywhere.
  for (int i = 0; i < 320 * 240; ++i) ASSERT_EQ(depth[i], 0xFFFF) << i;
}

TEST_F(GlContextTest, ClosingReturnsTheMemory) {
  void* probe = UpperMalloc(1);
  UpperFree(probe);
  gl::Context* second = gl::open_context(16, 16, buffer_);
  uint16_t* depth = gl::depth_buffer(second);
  gl::close_context(second);
  EXPECT_EQ(gl::current_context(), nullptr);
  // First fit hands out the freed runs again.
  void* again = UpperMalloc(1);
  EXPECT_EQ(again, probe);
  UpperFree(again);
  EXPECT_NE(depth, nullptr);
  gl::make_current(context_);
}

TEST_F(GlContextTest, ExtensionStringIsEmpty) {
  const GLubyte* ext = glGetString(GL_EXTENSIONS);
  ASSERT_NE(ext, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(ext), "");
  EXPECT_EQ(glGetString(0x1234), nullptr);
  EXPECT_EQ(glGetError(), GL_INVALID_ENUM);
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(GlContextTest, ColourIsKept) {
  GLfloat rgba[4];
  gl::current_colour(rgba);
  EXPECT_EQ(rgba[0], 1.0f);
  glColor4f(0.25f, 0.5f, 0.75f, 0.125f);
  gl::current_colour(rgba);
  EXPECT_EQ(rgba[0], 0.25f);
  EXPECT_EQ(rgba[1], 0.5f);
  EXPECT_EQ(rgba[2], 0.75f);
  EXPECT_EQ(rgba[3], 0.125f);
}

TEST_F(GlContextTest, TextureNames) {
  GLuint names[3] = {};
  glGenTextures(3, names);
  EXPECT_NE(names[0], 0u);
  EXPECT_NE(names[0], names[1]);
  EXPECT_NE(names[1], names[2]);
  // Name 0 and names never handed out are ignored.
  const GLuint odd[3] = {0, names[1], 60000};
  glDeleteTextures(3, odd);
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
  glDeleteTextures(-1, odd);
  EXPECT_EQ(glGetError(), GL_INVALID_VALUE);
  GLuint more[2] = {};
  glGenTextures(2, more);
  for (GLuint n : more) {
    EXPECT_NE(n, names[0]);  // still in use
    EXPECT_NE(n, names[2]);
  }
}

TEST(GlWithoutContext, CallsDoNothing) {
  gl::make_current(nullptr);
  EXPECT_EQ(glGetString(GL_EXTENSIONS), nullptr);
  glColor4f(0, 0, 0, 0);
  const GLuint zero = 0;
  glDeleteTextures(1, &zero);
  GLfloat rgba[4];
  gl::current_colour(rgba);
  EXPECT_EQ(rgba[3], 1.0f);
}

}  // namespace

namespace {

// Upper memory full but for room for the context record: the z-buffer cannot be had.
TEST(GlContextDeathTest, NoRoomForTheZBufferEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        map_upper_memory();
        std::vector<void*> blocks;
        std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
        (void)quiet;
        while (void* p = UpperMalloc(1024)) blocks.push_back(p);
        // Room for the context record with its texture tables and 15 KB to spare, never for the
        // 150 KB z-buffer as well. The record's size follows the pointer size (about 705 KB on a
        // 64-bit machine, less on the console), so the room is counted from it.
        const size_t room = sizeof(gl::Context) / 1024 + 16;
        for (size_t i = 0; i < room && i < blocks.size(); ++i) UpperFree(blocks[i]);
        static uint16_t buffer[320 * 240];
        gl::open_context(320, 240, buffer);
      },
      ::testing::ExitedWithCode(1), "Error while initializing Z buffer\n");
}

}  // namespace
