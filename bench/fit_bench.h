// The exact fit's cost, printed beside the pass's.
#pragma once

#include <map>
#include <string>

// fastest: the fastest repetition of each benchmark, in milliseconds.
void print_fit_figures(const std::map<std::string, double>& fastest);
