#include "engine/core/json_text.h"

#include <cstdio>


namespace cw {
namespace {

using Json = nlohmann::json;

// Offset of the first bracket that opens level kMaxJsonDepth + 1, or npos. Strings and comments
// are skipped so brackets inside them do not count.
size_t TooDeepAt(std::string_view t) {
  int depth = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '"') {
      for (++i; i < t.size() && t[i] != '"'; ++i)
        if (t[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
      while (i < t.size() && t[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      const size_t end = t.find("*/", i + 2);
      if (end == std::string_view::npos) return std::string_view::npos;  // the parser says so
      i = end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// The DOM builder with the position of the first error kept (a number overflow carries none in its
// exception text).
struct Sax : nlohmann::detail::json_sax_dom_parser<Json> {
  explicit Sax(Json& j) : json_sax_dom_parser(j, /*allow_exceptions=*/false) {}
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
    failed = true;
    at = position;
    what = ex.what();
    return false;
  }
  bool failed = false;
  size_t at = 0;
  std::string what;
};

std::string Place(std::string_view text, size_t offset) {
  const auto [line, col] = LineColumn(text, offset);
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> the part
// a reader needs; the place is given separately.
std::string ReasonText(const std::string& what) {
  if (const size_t p = what.find("syntax error"); p != std::string::npos) return what.substr(p);
  if (what.rfind("[json.exception.", 0) == 0)
    if (const size_t p = what.find("] "); p != std::string::npos) return what.substr(p + 2);
  return what;
}

// The parser quotes the bytes it last read; any that is not printable ASCII (a control, a byte of
// a broken or foreign encoding) is written as \xNN, so the line shows what is there and forges nothing.
std::string Reason(const std::string& what) {
  std::string out;
  for (const char c : ReasonText(what)) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    }
  }
  return out;
}

}  // namespace

std::pair<size_t, size_t> LineColumn(std::string_view text, size_t offset) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') ++line, col = 1;
    else ++col;
  }
  return {line, col};
}

bool ParseJson(std::string_view text, const std::string& label, Json& out, std::string& error) {
  const std::string head = label + ": not valid JSON at ";
  if (const size_t deep = TooDeepAt(text); deep != std::string_view::npos) {
    error = head + Place(text, deep) + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
            " levels";
    return false;
  }
  Json doc;
  Sax sax(doc);
  try {
    Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json,
                    /*strict=*/true, /*ignore_comments=*/true);
  } catch (const Json::exception& e) {  // e.g. more elements than fit in memory's index
    error = label + ": not valid JSON: " + Reason(e.what());
    return false;
  }
  if (sax.failed || sax.is_errored()) {
    error = head + Place(text, sax.at > 0 ? sax.at - 1 : 0) + ": " + Reason(sax.what);
    return false;
  }
  out = std::move(doc);
  return true;
}

}  // namespace cw
