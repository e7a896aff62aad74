#pragma once
// The one way the game reads JSON text from outside the program (content files, config
// files, scenario scripts, stored records, remote answers). Text over a size limit or
// nested deeper than a depth limit is refused before it is parsed, so a hostile or broken
// file costs little; a syntax error names the source, line and column:
//
//   content/Scenes/2_Level1.json:12:7: syntax error while parsing object - unexpected ']'
//
// Lines and columns count from 1; columns count bytes.
#include "engine/core/Result.h"
#include "engine/core/TypeInfo.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JsonLimits {
    std::size_t maxBytes = 8u << 20; // 8 MiB: far above any content file
    int maxDepth = 64;               // objects and arrays inside each other
};

// Parses text; an error ("source:line:column: what") when it is not valid JSON or
// exceeds a limit. A UTF-8 byte-order mark at the start is skipped; a NUL byte anywhere is
// refused at its position (the parser would take it for the end of the text). source names the text in messages (a file path, "data-centre answer").
Result<Json> ParseJson(std::string_view text, const std::string& source, const JsonLimits& limits = {});

// Reads and parses a file, refusing files over the size limit before reading them (and, as
// ReadFileText, anything that is not a regular file).
Result<Json> ReadJsonFile(const std::string& path, const JsonLimits& limits = {});

// Reads a whole regular file of at most maxBytes. A folder, a device, a pipe or a socket is
// refused, and so is a file over the limit, before anything is read (and a file that grows past
// the limit while it is read); an error ("path: what") then, or when it cannot be read.
Result<std::string> ReadFileText(const std::string& path, std::size_t maxBytes);

// The named top-level members of one JSON object text as 32-bit integers, in the order of
// `keys`, read without building the document (memory stays flat whatever the text holds;
// nested values are walked and skipped) and without exceptions. A member that is absent, not
// an integer, or outside 32 bits reads empty; nullopt when the text is not one JSON object.
std::optional<std::vector<std::optional<int32_t>>> ReadObjectInt32s(std::string_view text,
                                                                     std::initializer_list<std::string_view> keys);

// Line and column (from 1) of a byte offset in text, as "line:column".
std::string TextPosition(std::string_view text, std::size_t offset);

} // namespace engine
