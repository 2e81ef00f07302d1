#include "report/console_texts.h"
void show_banner(int16_t) {}
const char* conic_name(conic_kind) { return "   "; }
void show_summary(const point_table&) {}
