// Books of a year of posted lines on the sample chart (2026, VAT accounts of the sample
// settings), made once per size in the temp directory and shared by the benchmarks.
#pragma once

#include <filesystem>

std::filesystem::path gebuchteBuecher(int zeilen);
