#include "platform/json_syntax.h"

#include <nlohmann/json.hpp>

namespace sr {
namespace {

using Json = nlohmann::json;

// Accepts every value and keeps the first syntax error; builds nothing, so a large document
// costs no memory to check.
class SyntaxCheck : public nlohmann::json_sax<Json> {
 public:
  std::string error;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    // "[json.exception.parse_error.101] parse error at line 1, column 3: syntax error ...", or
    // "[json.exception.out_of_range.406] number overflow parsing '1e999'".
    std::string text = e.what();
    if (const size_t p = text.find("] "); text.starts_with('[') && p != std::string::npos)
      text = text.substr(p + 2);
    const std::string_view at = "parse error at ";
    if (text.starts_with(at)) text = text.substr(at.size());
    error = std::move(text);
    return false;
  }
};

}  // namespace

std::string JsonSyntaxError(std::string_view text) {
  SyntaxCheck check;
  if (Json::sax_parse(text.begin(), text.end(), &check) || !check.error.empty()) return check.error;
  return "the document ends too early";
}

std::string JsonSyntaxNote(std::string_view text) {
  const std::string error = JsonSyntaxError(text);
  return error.empty() ? std::string() : " (" + error + ")";
}

}  // namespace sr
