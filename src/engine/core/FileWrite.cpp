#include "engine/core/FileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

Result<void> WriteFileBytes(const std::string& path, std::string_view bytes) {
    auto failed = [&] { return Failure(path + ": " + std::strerror(errno)); };
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return failed();
    // A short write sets errno; the buffered rest only fails at the flush or the close.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    if (!written) {
        auto why = failed();
        std::fclose(f);
        return why;
    }
    if (std::fclose(f) != 0) return failed();
    return {};
}

} // namespace engine
