/*
 * Serves module lookups from a small fixed table in memory and logs the ids asked for.
 * registerModuleResource fills, replaces or frees entries, and findModuleResource logs an id and
 * then scans for it. Entries hold the caller's pointer, not a copy of the bytes, and clearing the
 * log leaves them registered.
 */
#include "support/module_table.hpp"

#include "music/module_resource.hpp"

namespace {

constexpr int32_t kTableSize = 16;
constexpr int32_t kLogSize = 64;

struct Entry {
    int32_t id;  // -1: free
    ModuleResource resource;
};

Entry table[kTableSize] = {
    {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}},
    {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}}, {-1, {}},
};

int32_t lookups[kLogSize];
int32_t lookupCount = 0;

}  // namespace

ModuleResource findModuleResource(const char* name)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(name);
    if (value > 0xFFFF) return {nullptr, 0};  // a string name: no such resource here
    if (lookupCount < kLogSize) lookups[lookupCount] = static_cast<int32_t>(value);
    ++lookupCount;
    for (const Entry& e : table) {
        if (e.id == static_cast<int32_t>(value)) return e.resource;
    }
    return {nullptr, 0};
}

bool registerModuleResource(int32_t id, const uint8_t* data, int32_t size)
{
    // Keys are 0..65535, so none equals the free mark -1; 65644 becomes 108.
    const int32_t key = static_cast<uint16_t>(id);
    Entry* freeEntry = nullptr;
    for (Entry& e : table) {
        if (e.id == key) {
            if (data == nullptr) {
                e = {-1, {nullptr, 0}};
            } else {
                e.resource = {data, size};
            }
            return true;
        }
        // The scan goes on past a free entry, since the id may sit further along and would
        // otherwise be entered twice.
        if (e.id < 0 && freeEntry == nullptr) freeEntry = &e;
    }
    // Removing an unknown id counts as success.
    if (data == nullptr) return true;
    if (freeEntry == nullptr) return false;
    *freeEntry = {key, {data, size}};
    return true;
}

void clearModuleLookups()
{
    lookupCount = 0;
}

int32_t moduleLookupCount()
{
    return lookupCount;
}

int32_t moduleLookupAt(int32_t index)
{
    if (index < 0 || index >= lookupCount || index >= kLogSize) return -1;
    return lookups[index];
}
