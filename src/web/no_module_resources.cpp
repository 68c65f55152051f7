// The web tree's back end of findModuleResource: the scene's module has no
// resources. The song lives in the player's module (player_entry.cpp), which the
// page runs for the sound, so the scene's own startMusic finds nothing and the
// scene plays on silently, as a Windows run without its module would.
#include "music/module_resource.hpp"

ModuleResource findModuleResource(const char*)
{
    return {nullptr, 0};
}
