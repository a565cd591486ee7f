#pragma once
// Tables keyed by the main screen's height in points. A listed height takes its
// own row; any other height takes the row of the nearest listed height, the
// smaller one on a tie, so a screen the tables never knew still gets a sound
// size instead of none.

// `Row` has a member `double height`. `rows` must hold at least one row.
template <typename Row, unsigned N>
const Row& rowForScreenHeight(const Row (&rows)[N], double height) {
  const Row* best = &rows[0];
  for (const Row& row : rows) {
    if (row.height == height) return row;
    double distance = row.height > height ? row.height - height : height - row.height;
    double bestDistance = best->height > height ? best->height - height : height - best->height;
    if (distance < bestDistance || (distance == bestDistance && row.height < best->height)) best = &row;
  }
  return *best;
}
