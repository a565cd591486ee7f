// --ios names the simulated iOS version; one the simulator does not have is
// refused before anything runs, with the versions it has.
#include <gtest/gtest.h>

#include "cli/Command.hpp"

namespace {

using testcli::Result;
using testcli::run;

TEST(IosVersion, AnUnknownVersionIsRefusedWithTheList) {
  for (const char* command : {"run", "gallery", "tile", "serve"}) {
    SCOPED_TRACE(command);
    Result r = run({command, "--ios", "13.0"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("13.0"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("14.4, 15.0, 16.0, 17.0"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

}  // namespace
