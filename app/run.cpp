#include "app/run.h"
int zantiro_main(int, char**) { return 0; }
