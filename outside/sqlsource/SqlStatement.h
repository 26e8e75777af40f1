// Builds the statement the SQL stand-in runs from a value query: fragment 1,
// then fragment 2 after a space, with every replaceable parameter ("<NAME>")
// turned into a numbered statement parameter. Values are never put into the
// statement text; they are bound.
//
// A parameter name outside quotes becomes ?n. Inside a quoted literal the
// literal is cut around it ('%<SEARCH_KEY>%' becomes ('%' || ?1 || '%')), so
// definitions written with quoted placeholders keep working. Double-quoted
// identifiers and comments are copied as they stand. A "<NAME>" outside
// quotes that is not a given parameter is a bad tag.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DataSourceSupport.h"

struct SqlBoundStatement {
    std::string text;
    std::vector<std::string> values;  // ?1, ?2, ...
};

inline constexpr int16_t kSqlNoMatch = -9012;
inline constexpr int16_t kSqlBadTag = -9041;
inline constexpr int16_t kSqlEmptyStatement = -9042;
inline constexpr int16_t kSqlModuleError = -9043;

// 0, kSqlBadTag (with the tag in `badTag`) or kSqlEmptyStatement.
int16_t ComposeSqlStatement(std::string_view fragment1, std::string_view fragment2,
                            const std::vector<standin::ModuleParam>& parameters, SqlBoundStatement* statement,
                            std::string* badTag);
