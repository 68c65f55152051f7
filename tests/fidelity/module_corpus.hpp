// module_corpus: the XM modules the fidelity tests and the benchmark play.
//
//   std::vector<CorpusModule> modules = listCorpusModules();
//   std::vector<uint8_t> bytes;
//   if (readModuleFile(modules[0].path, bytes)) { ... }
//
// Two sources: the real modules of the Debian packages heroes-sound-tracks and
// flobopuyo, found when the build tree was configured (dpkg's file lists), and
// the FastTracker 2 conformance modules in ../shared/ft2-conformance next to the
// source tree, listed when the program runs (the folder may be missing).
// Names are unique and usable as GoogleTest parameter names (letters, digits, _).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class CorpusKind { kReal, kConformance };

struct CorpusModule {
    std::string name;  // e.g. "heroes_heroes01", "ft2_ArpSlide"
    std::string path;
    CorpusKind kind = CorpusKind::kReal;
};

// Real modules first, then conformance modules, each group sorted by name.
std::vector<CorpusModule> listCorpusModules();
std::vector<CorpusModule> listRealModules();
std::vector<CorpusModule> listConformanceModules();  // empty when the folder is missing

// The conformance folder as configured, and whether it is there.
std::string conformanceFolder();
bool conformanceFolderPresent();

// False (and bytes empty) when the file cannot be read whole.
bool readModuleFile(const std::string& path, std::vector<uint8_t>& bytes);

// The tracker name of an XM header (bytes 38..57, trailing blanks cut), or "" when
// the bytes are no XM module.
std::string xmTrackerName(const std::vector<uint8_t>& bytes);
// True for modules FastTracker 2 saved ("FastTracker v2.00" and its spellings).
bool writtenByFastTracker2(const std::vector<uint8_t>& bytes);
