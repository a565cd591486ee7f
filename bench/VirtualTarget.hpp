#pragma once
// A C++ object called through its virtual table. Its class is defined in another
// file, so the compiler cannot see through the call and inline it away.

namespace bench {

struct Ticker {
  virtual ~Ticker() = default;
  virtual long tick() = 0;
};

Ticker& virtualTicker();

}  // namespace bench
