#include "scene/scene.hpp"
bool sceneInit(const ProgressReporter&, const DisplaySettings&) { return false; }
bool sceneInitWithText(const ProgressReporter&, const DisplaySettings&, const char*) { return false; }
void sceneFrame() {}
void sceneEnd() {}
void setPerspective(double, double, double, double) {}
const Scroller* sceneScroller() { return nullptr; }
