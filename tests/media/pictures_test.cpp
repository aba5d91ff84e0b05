// The generated pictures against the places where the game draws them: sizes, transparency
// where sprites are laid over other pictures, opaque rooms, the highlighted arrows matching
// the panel, and the brightness of the areas the game writes text on.
#include <gtest/gtest.h>

#include <cmath>

#include "media/media_test_util.h"

using media_test::Image;

namespace {

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(media_test::bin_dir() / "grafica" / "n_00.png"))
      GTEST_SKIP() << "no generated pictures in " << media_test::bin_dir()
                   << " (build the 'media' target first)";
  }
  Image load(const std::string& name) {
    Image img;
    EXPECT_TRUE(media_test::read_png(media_test::bin_dir() / "grafica" / name, img)) << name;
    return img;
  }
};

bool all_opaque(const Image& img) {
  for (size_t i = 3; i < img.rgba.size(); i += 4)
    if (img.rgba[i] != 255) return false;
  return true;
}

// Average luminance (0..255) of a rectangle.
double luminance(const Image& img, int x, int y, int w, int h) {
  double sum = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      const uint8_t* p = img.at(i, j);
      sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
  return sum / (w * h);
}

TEST_F(Pictures, SizesMatchWhereTheGameDrawsThem) {
  // Full screens 320 x 240; panels at (210,0), (0,180), (210,180); rooms 210 x 180; the
  // highlighted arrows cover their triangle from the button's x, y: the sizes of the game's
  // picture table. Pictures of any size still have one.
  for (const PictureEntry& picture : kPictures) {
    const std::string name = std::string(picture.name) + ".png";
    Image img = load(name);
    if (picture.width != 0) {
      EXPECT_EQ(img.w, picture.width) << name;
      EXPECT_EQ(img.h, picture.height) << name;
    } else {
      EXPECT_GT(img.w, 0) << name;
      EXPECT_GT(img.h, 0) << name;
    }
  }
}

TEST_F(Pictures, BackgroundsAndRoomsAreOpaque) {
  for (const PictureEntry& picture : kPictures) {
    if (!picture.solid) continue;
    const std::string name = std::string(picture.name) + ".png";
    EXPECT_TRUE(all_opaque(load(name))) << name;
  }
}

// The sleigh and the credits are laid over the ending picture: transparent all around
// their content, with content inside, and small enough for where they are drawn.
TEST_F(Pictures, SleighAndCreditsAreTransparentAroundTheirContent) {
  struct Case {
    const char* name;
    int x, y;  // where the game draws it
    int min_h;
  };
  for (const Case& c : {Case{"n_slitta.png", 120, 30, 1}, Case{"test.png", 9, 0, 500}}) {
    Image img = load(c.name);
    ASSERT_GT(img.w, 0) << c.name;
    EXPECT_LE(c.x + img.w, 320) << c.name << " runs off the right edge";
    EXPECT_GE(img.h, c.min_h) << c.name;
    for (int x = 0; x < img.w; ++x) {
      EXPECT_EQ(img.alpha(x, 0), 0) << c.name << " top edge x " << x;
      EXPECT_EQ(img.alpha(x, img.h - 1), 0) << c.name << " bottom edge x " << x;
    }
    for (int y = 0; y < img.h; ++y) {
      EXPECT_EQ(img.alpha(0, y), 0) << c.name << " left edge y " << y;
      EXPECT_EQ(img.alpha(img.w - 1, y), 0) << c.name << " right edge y " << y;
    }
    size_t opaque = 0, partial = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) {
      opaque += img.rgba[i] == 255;
      partial += img.rgba[i] != 0 && img.rgba[i] != 255;
    }
    EXPECT_GT(opaque, size_t(img.w * img.h) / 20) << c.name << " has hardly any content";
    EXPECT_EQ(partial, 0u) << c.name << ": the key-colour blit knows only clear or solid";
  }
  EXPECT_LE(30 + load("n_slitta.png").h, 240);
}

// Each highlighted arrow equals the panel under it except on the arrow itself: the game
// places it at the button's x, y over the panel.
TEST_F(Pictures, HighlightedArrowsMatchThePanel) {
  struct Case {
    const char* name;
    int x, y;                       // screen position, from the button table
    double ax, ay, bx, by, cx, cy;  // the button's triangle corners
  };
  const Case cases[] = {
      {"n_nord.png", 249, 5, 264, 5, 281, 32, 249, 32},
      {"n_ovest.png", 219, 33, 246, 32, 246, 65, 218, 49},
      {"n_est.png", 283, 33, 283, 32, 311, 49, 283, 65},
      {"n_sud.png", 249, 65, 248, 65, 281, 65, 265, 93},
  };
  Image panel = load("n_pulsanti.png");
  for (const Case& c : cases) {
    Image arrow = load(c.name);
    int changed = 0;
    for (int y = 0; y < arrow.h; ++y)
      for (int x = 0; x < arrow.w; ++x) {
        int px = c.x + x - 210, py = c.y + y;
        const uint8_t* a = arrow.at(x, y);
        const uint8_t* p = panel.at(px, py);
        if (a[0] == p[0] && a[1] == p[1] && a[2] == p[2]) continue;
        ++changed;
        // A changed pixel must lie in the triangle, grown by one pixel for its outline.
        double sx = c.x + x + 0.5, sy = c.y + y + 0.5;
        auto side = [&](double x1, double y1, double x2, double y2) {
          return ((x2 - x1) * (sy - y1) - (y2 - y1) * (sx - x1)) / std::hypot(x2 - x1, y2 - y1);
        };
        double d1 = side(c.ax, c.ay, c.bx, c.by), d2 = side(c.bx, c.by, c.cx, c.cy),
               d3 = side(c.cx, c.cy, c.ax, c.ay);
        bool inside =
            (d1 >= -1.5 && d2 >= -1.5 && d3 >= -1.5) || (d1 <= 1.5 && d2 <= 1.5 && d3 <= 1.5);
        EXPECT_TRUE(inside) << c.name << " differs from the panel outside the arrow at " << x << ","
                            << y;
      }
    EXPECT_GT(changed, 100) << c.name << " is not highlighted";
  }
}

// The game writes over these areas in fixed colours; the picture under them must let the
// text read: dark under green and grey text, light under black text.
TEST_F(Pictures, TextAreasHaveTheRightBrightness) {
  struct Case {
    const char* name;
    int x, y, w, h;
    bool dark;
  };
  const Case cases[] = {
      {"n_pulsanti.png", 5, 164, 102, 12, true},  // caption at (215, 165), green
      {"n_azioni.png", 3, 3, 204, 54, true},      // message window, green and grey
      {"n_oggetti.png", 4, 22, 102, 34, false},   // carried list, black names
      {"n_menu.png", 58, 134, 62, 26, false},     // menu captions, black with shadow
      {"n_menu.png", 127, 134, 62, 26, false},   {"n_menu.png", 196, 134, 62, 26, false},
  };
  for (const Case& c : cases) {
    double lum = luminance(load(c.name), c.x, c.y, c.w, c.h);
    if (c.dark)
      EXPECT_LT(lum, 60) << c.name;
    else
      EXPECT_GT(lum, 150) << c.name;
  }
}

// The menu band is calm: the three choice areas carry no detail that would fight the text.
TEST_F(Pictures, MenuChoiceBandIsPlain) {
  Image menu = load("n_menu.png");
  for (int x0 : {58, 127, 196}) {
    double mean = luminance(menu, x0, 134, 62, 26), var = 0;
    for (int y = 134; y < 160; ++y)
      for (int x = x0; x < x0 + 62; ++x) {
        const uint8_t* p = menu.at(x, y);
        double l = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] - mean;
        var += l * l;
      }
    EXPECT_LT(std::sqrt(var / (62 * 26)), 12.0) << "choice at x " << x0;
  }
}

}  // namespace
