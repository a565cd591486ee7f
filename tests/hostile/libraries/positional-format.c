// A format whose conversions name their arguments by position.
#include "hostile.h"
AT_LOAD {
  char buffer[64];
  snprintf(buffer, sizeof buffer, "%2$s %1$s", "one", "two");
}
