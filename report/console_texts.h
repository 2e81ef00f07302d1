// Texts of the text screen: banner, kind names, closing summary.
#pragma once

#include "app/program_values.h"

void show_banner(int16_t mode);
const char* conic_name(conic_kind kind);
void show_summary(const point_table& points);
