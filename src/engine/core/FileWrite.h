#pragma once
// The one way the engine writes a whole file it was asked for (a state dump, a screenshot):
// every step is checked, the close included, so a full disk or a device that refuses the bytes
// (/dev/full) is an error and not a file that silently stays short.
#include "engine/core/Result.h"

#include <string>
#include <string_view>

namespace engine {

// Writes bytes to path, replacing what was there; an error "path: why" when the file cannot be
// opened, written or closed. Any thread.
Result<void> WriteFileBytes(const std::string& path, std::string_view bytes);

} // namespace engine
