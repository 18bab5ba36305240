#pragma once
// The one Qt application of the benchmark program, for the benchmarks that
// measure through Qt: made on first use, ended when the runner is done.

namespace obr::bench {

void ensureGuiApplication();

}  // namespace obr::bench
