#pragma once
// Key-value store latency against a plain fsync'ed file write, measured in the same run.

#include <filesystem>

namespace sr {

/// Measures the median latency of a key-value write, a key-value read and an fsync'ed small
/// file write (open, write, fsync, close) in a scratch store and file under dir (created if
/// missing, files removed afterwards) and prints them on one line, then their ratio.
void RunKvBench(const std::filesystem::path& dir);

}  // namespace sr
