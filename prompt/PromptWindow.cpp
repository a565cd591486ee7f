#include "prompt/PromptWindow.hpp"

void layoutDeviceSize(id, SEL) {}
void setupLPM(id, SEL) {}
void invokeLPMBanner(id, SEL) {}
void dismissAlert(id, SEL) {}
void dismissWindow(id, SEL) {}
