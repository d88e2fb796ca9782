// The median of a benchmark's repeated measurements (the upper one of the middle two for an even
// count); 0 for none.
#pragma once

#include <algorithm>
#include <vector>

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
