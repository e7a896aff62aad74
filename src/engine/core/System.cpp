/*
 * Holds the system entries in a function-local static, built on first use, so registration during
 * static initialisation works.
 */
#include "engine/core/System.h"

namespace engine {
namespace {
std::vector<SystemEntry>& Entries() {
    static std::vector<SystemEntry> entries;
    return entries;
}
} // namespace

void SystemRegistry::Register(SystemEntry entry) { Entries().push_back(std::move(entry)); }
const std::vector<SystemEntry>& SystemRegistry::All() { return Entries(); }

} // namespace engine
