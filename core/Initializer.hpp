#pragma once

// Decides whether to act in this process, takes the settings snapshot and
// installs the hooks and added methods. Runs once, at load.
void VantleInitialize();
