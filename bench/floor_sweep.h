// The floor of the pass for the bench: its steps in plain vector doubles.
#pragma once

#include "base/program_values.h"

// Plots the pixels the steps give in plain AVX2 doubles (a multiple of 4 of
// them); returns the steps. from_table: the cosines and sines from a table
// of the step's angles, made on the first call for the step.
int64_t floor_sweep(const point_table& points, void (*visit)(int16_t px, int16_t py, void* context),
                    void* context, bool from_table = false);
