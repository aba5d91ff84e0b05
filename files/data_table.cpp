// The program's table of data entries: numbers and texts the program declares in its source and
// reads in order, as a program of old read its DATA lines. The table is copied when it is
// declared, so a program may also build one at run time and let it go.
#include <string>
#include <vector>

#include "files/commands.h"
#include "runtime/core/error.h"

namespace {

struct Entry {
  bool is_text;
  Number number;
  std::string text;
};

struct DataTable {
  std::vector<Entry> entries;
  size_t next = 0;
};

DataTable& table() {
  static DataTable data;
  return data;
}

const Entry& next_entry() {
  DataTable& data = table();
  if (data.next >= data.entries.size()) {
    runtime_error(kErrorIndex, "DATAREAD past the end of the data table (" +
                                   std::to_string(data.entries.size()) + " entries)");
  }
  return data.entries[data.next++];
}

}  // namespace

void DATATABLE(const DataEntry* entries, Number count) {
  DataTable& data = table();
  data.entries.clear();
  data.next = 0;
  const int32_t n = entries == nullptr ? 0 : to_signed(count);
  for (int32_t i = 0; i < n; ++i) {
    const DataEntry& entry = entries[i];
    if (entry.text != nullptr) {
      data.entries.push_back({true, 0.0, entry.text});
    } else {
      data.entries.push_back({false, entry.number, std::string()});
    }
  }
}

void DATAREAD(Number& variable) {
  const Entry& entry = next_entry();
  variable = entry.is_text ? text_to_number(entry.text.c_str()) : entry.number;
}

void DATAREAD(RtString& variable) {
  const Entry& entry = next_entry();
  if (entry.is_text) {
    variable = entry.text.c_str();
  } else {
    variable = entry.number;
  }
}

void DATARESTORE(Number position) {
  DataTable& data = table();
  if (!(position >= 0 && position <= static_cast<Number>(data.entries.size()))) {
    runtime_error(kErrorIndex, "DATARESTORE to " + std::to_string(to_signed(position)) +
                                   ", outside a data table of " +
                                   std::to_string(data.entries.size()) + " entries");
  }
  data.next = static_cast<size_t>(to_signed(position));
}
