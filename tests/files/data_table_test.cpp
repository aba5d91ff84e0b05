// The program's data table: entries read in order as numbers or texts, DATARESTORE moving the
// next entry, and runtime error 9 past the end or outside the table.
#include <gtest/gtest.h>

#include <string>

#include "files/commands.h"
#include "runtime/engine.h"
#include "runtime/core/error.h"

namespace {

struct Raised {
  int number;
};

// Runtime errors throw for the test to catch; the engine's handlers come back afterwards.
class DataTable : public ::testing::Test {
 protected:
  void SetUp() override {
    set_runtime_error_handler([](int number) { throw Raised{number}; });
  }
  void TearDown() override { install_engine_handlers(); }
};

// The error number a body raised, 0 for none.
template <class Body>
int error_of(Body body) {
  try {
    body();
  } catch (const Raised& raised) {
    return raised.number;
  }
  return 0;
}

const DataEntry kCities[] = {3, "Roma", 41.9, "12 apostles", -0.5};

TEST_F(DataTable, ReadsInOrderAndEndsWithError9) {
  DATATABLE(kCities);
  Number count = 0, latitude = 0, leading = 0, last = 0;
  RtString city, as_text;
  DATAREAD(count);
  DATAREAD(city);
  DATAREAD(latitude);
  DATAREAD(leading);  // a text read as a number: its numeric prefix
  DATAREAD(as_text);  // a number read as a text
  EXPECT_EQ(count, 3.0);
  EXPECT_EQ(std::string(city.c_str()), "Roma");
  EXPECT_EQ(latitude, 41.9);
  EXPECT_EQ(leading, 12.0);
  EXPECT_EQ(std::string(as_text.c_str()), std::string(RtString(-0.5).c_str()));
  EXPECT_EQ(error_of([&] { DATAREAD(last); }), kErrorIndex);
  EXPECT_EQ(runtime_error_cause(), "DATAREAD past the end of the data table (5 entries)");
  EXPECT_EQ(error_of([&] { DATAREAD(city); }), kErrorIndex);
  EXPECT_EQ(std::string(city.c_str()), "Roma") << "the variable keeps its value";
}

TEST_F(DataTable, RestoreMovesTheNextEntry) {
  DATATABLE(kCities);
  RtString city;
  Number n = 0;
  DATARESTORE(3);
  DATAREAD(city);
  EXPECT_EQ(std::string(city.c_str()), "12 apostles");
  DATARESTORE(0);
  DATAREAD(n);
  EXPECT_EQ(n, 3.0);
  DATARESTORE(5);  // the end itself: the next read is past it
  EXPECT_EQ(error_of([&] { DATAREAD(n); }), kErrorIndex);
  for (Number outside : {6.0, -1.0, -0.5, 1e12}) {
    SCOPED_TRACE(outside);
    EXPECT_EQ(error_of([&] { DATARESTORE(outside); }), kErrorIndex);
  }
  // A table declared again starts at its first entry.
  const DataEntry other[] = {"only"};
  DATATABLE(other);
  DATAREAD(city);
  EXPECT_EQ(std::string(city.c_str()), "only");
}

TEST_F(DataTable, AnEmptyTableHasNothingToRead) {
  DATATABLE(nullptr, 4);
  Number n = 0;
  EXPECT_EQ(error_of([&] { DATAREAD(n); }), kErrorIndex);
  EXPECT_EQ(error_of([&] { DATARESTORE(1); }), kErrorIndex);
  DATARESTORE(0);
  DATATABLE(kCities, -3);
  EXPECT_EQ(error_of([&] { DATAREAD(n); }), kErrorIndex);
}

}  // namespace
