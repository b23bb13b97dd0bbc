#pragma once

namespace bench_support {
// Heap allocations the benchmark program has made so far (every operator new counts), so a
// benchmark can tell how many a piece of code made.
long long Allocations();
}  // namespace bench_support
