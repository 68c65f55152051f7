/*
 * Builds the list of modules to play and reads their bytes. The real modules come from a table
 * compiled into the program, the conformance modules from a directory scan made anew at each call.
 * Both become CorpusModule entries sorted by name within their group, and the joined list puts the
 * real ones in front. Listing opens no module, so a listed path that has since gone shows up only
 * when it is passed to readModuleFile.
 */
#include "fidelity/module_corpus.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#ifndef QM_FT2_CONFORMANCE_DIR
#error "the build defines QM_FT2_CONFORMANCE_DIR"
#endif

namespace {

struct RealModuleEntry {
    const char* package;
    const char* path;
};

// Generated at configure time from dpkg's file lists: {"package", "path"},
const RealModuleEntry kRealModules[] = {
#include "fidelity_modules.inc"
    {nullptr, nullptr},
};

std::string parameterName(const std::string& text)
{
    // The cast keeps std::isalnum defined for bytes above 127, which are negative where char is
    // signed. "ft2_Arp-Slide 1" comes out as "ft2_Arp_Slide_1".
    std::string name;
    for (char c : text) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

std::string stemOf(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

bool byName(const CorpusModule& a, const CorpusModule& b)
{
    return a.name < b.name;
}

}  // namespace

std::vector<CorpusModule> listRealModules()
{
    std::vector<CorpusModule> modules;
    // The entry with a null path ends the walk, so an empty generated table gives an empty list.
    for (const RealModuleEntry* entry = kRealModules; entry->path != nullptr; ++entry) {
        CorpusModule module;
        // The package name is cut at its first hyphen: "heroes-sound-tracks" with heroes01.xm
        // gives "heroes_heroes01". A package name without a hyphen is kept whole.
        module.name = parameterName(std::string(entry->package).substr(0, std::strcspn(entry->package, "-")) + "_" +
                                    stemOf(entry->path));
        module.path = entry->path;
        module.kind = CorpusKind::kReal;
        modules.push_back(module);
    }
    std::sort(modules.begin(), modules.end(), byName);
    return modules;
}

std::string conformanceFolder()
{
    return QM_FT2_CONFORMANCE_DIR;
}

bool conformanceFolderPresent()
{
    std::error_code error;
    // With an error_code, a path that cannot be examined counts as not present instead of
    // throwing.
    return std::filesystem::is_directory(conformanceFolder(), error);
}

std::vector<CorpusModule> listConformanceModules()
{
    std::vector<CorpusModule> modules;
    if (!conformanceFolderPresent()) {
        return modules;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(conformanceFolder(), error)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!entry.is_regular_file() || extension != ".xm") {
            continue;
        }
        CorpusModule module;
        module.name = parameterName("ft2_" + entry.path().stem().string());
        module.path = entry.path().string();
        module.kind = CorpusKind::kConformance;
        modules.push_back(module);
    }
    // A directory is read in no particular order; sorting keeps the list the same from run to run.
    std::sort(modules.begin(), modules.end(), byName);
    return modules;
}

std::vector<CorpusModule> listCorpusModules()
{
    std::vector<CorpusModule> modules = listRealModules();
    const std::vector<CorpusModule> conformance = listConformanceModules();
    modules.insert(modules.end(), conformance.begin(), conformance.end());
    return modules;
}

bool readModuleFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // std::fread returns 0 both at the end and on an error, and only std::ferror tells them apart.
    // An empty file therefore succeeds with no bytes.
    const bool whole = std::ferror(file) == 0;
    std::fclose(file);
    if (!whole) {
        bytes.clear();
    }
    return whole;
}

std::string xmTrackerName(const std::vector<uint8_t>& bytes)
{
    static const char kMagic[] = "Extended Module: ";
    // The size is tested first, so that the comparison and the read of bytes 38..57 stay inside
    // the buffer. The - 1 leaves out the literal's terminating zero.
    if (bytes.size() < 60 || std::memcmp(bytes.data(), kMagic, sizeof kMagic - 1) != 0) {
        return "";
    }
    std::string name(reinterpret_cast<const char*>(bytes.data()) + 38, 20);
    name = name.substr(0, name.find('\0'));
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    return name;
}

bool writtenByFastTracker2(const std::vector<uint8_t>& bytes)
{
    std::string name = xmTrackerName(bytes);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    return name.rfind("fasttracker", 0) == 0;
}
