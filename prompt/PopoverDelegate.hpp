#pragma once
// LPMPopViewController: the sheet's popover delegate. It only asks the platform
// not to adapt the popover into another style on a compact-width screen.

void registerPopoverDelegate();
