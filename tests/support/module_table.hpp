// module_table: the native back end of findModuleResource, a stand-in for the
// executable's resource section that tests and tools fill with in-memory modules.
//
//   registerModuleResource(108, bytes, size);   // the bytes must outlive every stream on them
//   startMusic(108);
//   // moduleLookupCount() == 1, moduleLookupAt(0) == 108
//   registerModuleResource(108, nullptr, 0);    // removes it
//
// Up to 16 ids at a time, each by its low 16 bits. Every call of
// findModuleResource with a name in integer form is logged, found or not (the
// first 64 since the last clearModuleLookups); other names are not.
#pragma once

#include <cstdint>

// Registers (or, with data null, removes) the module for an id. False when the table is full.
bool registerModuleResource(int32_t id, const uint8_t* data, int32_t size);

void clearModuleLookups();
int32_t moduleLookupCount();          // lookups since the last clear (may exceed the 64 kept)
int32_t moduleLookupAt(int32_t index);  // the id asked for; -1 past the kept entries
