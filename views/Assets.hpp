#pragma once
// The button images, installed on the device beside the library.
inline constexpr const char* kEnableImagePath = "/var/RAZ/Application Support/Vantle.bundle/Assets/enable.png";
inline constexpr const char* kDisableImagePath = "/var/RAZ/Application Support/Vantle.bundle/Assets/disable.png";
