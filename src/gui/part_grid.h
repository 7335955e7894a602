// The grid part: its cells from and to a CSV table, and the sort a click
// on its header row makes.
#pragma once
#include <string>

#include "core/registry.h"
#include "gui/parts.h"

namespace raku {

extern const Family kPartGridFamily;

// Loads a CSV table: the table's rows, then one empty row (the row a user
// types a new line into); the first row is the fixed header.
void LoadGrid(TObjNode& grid, const std::string& csv);
// Every cell as a CSV table.
std::string GridCsv(const TObjNode& grid);
// The header of `column` was clicked: sorts the data rows by it, ascending
// first and then alternating. The last row stays where it is when empty.
void SortGridByColumn(TObjNode& grid, int column);

}  // namespace raku
