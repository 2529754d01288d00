#pragma once
// Reading JSON data files (scenes, materials, check data, configs) with comments allowed. Every way a
// file can be bad ends as one message naming the place, never as an exception or a deep recursion:
// bad syntax, a number beyond a double ("1e400"), nesting deeper than kMaxJsonDepth.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/log/log.h"  // EscapeControls, HasControls: loaders quote data in their lines

namespace cw {

// Nesting of arrays and objects a data file may use; the shipped scenes stay far below it.
constexpr int kMaxJsonDepth = 128;

// Parses `text`; false with `error` = "<label>: not valid JSON at line L, column C: <what>".
bool ParseJson(std::string_view text, const std::string& label, nlohmann::json& out,
               std::string& error);

// Line and column (from 1) of a byte offset.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t offset);

}  // namespace cw
