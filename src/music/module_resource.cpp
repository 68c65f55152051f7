// The Windows back end of findModuleResource: the executable's own resources.
#include "music/module_resource.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

ModuleResource findModuleResource(const char* name)
{
    ModuleResource found = {nullptr, 0};
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC info = FindResourceA(module, name, "XMAUDIO");
    if (info == nullptr) return found;  // the empty stream: the player then finds no module
    HGLOBAL loaded = LoadResource(module, info);
    found.data = static_cast<const uint8_t*>(LockResource(loaded));
    found.size = found.data != nullptr ? static_cast<int32_t>(SizeofResource(module, info)) : 0;
    return found;
}
