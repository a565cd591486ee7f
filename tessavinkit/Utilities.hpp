#pragma once

// Makes and registers TSUtilities, the haptic utility: one shared instance, and
// haptic: with a strength of 0 (light), 1 (medium) or 2 (heavy).
void registerUtilities();
