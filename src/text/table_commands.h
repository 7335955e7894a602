// The table (表) families: commands that parse a table argument (CSV text),
// work on it and write the result back into それ.
#pragma once
#include "core/registry.h"

namespace raku {

extern const Family kTableSearchFamily;   // picking rows, 表検索, 表フィールド名
extern const Family kTableFilterFamily;   // 表条件抽出
extern const Family kTableStatsFamily;    // column statistics, row and column counts
extern const Family kTableSortFamily;     // the four sorts and 表反転
extern const Family kTableReshapeFamily;  // columns, duplicates, joins, transposition
extern const Family kTableConvertFamily;  // TSV, CSV and HTML table texts

}  // namespace raku
