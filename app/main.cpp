#include "app/run.h"
#include "host/display.h"
#include "host/standard_streams.h"
#include "zantiro_icon_pixels.h"

int main(int argc, char** argv)
{
    // Before anything is opened: a closed standard descriptor would be taken
    // by the report file.
    host::open_missing_standard_streams();
    host::set_program_icon(zantiro_icon_pixels, zantiro_icon_side);
    host::watch_standard_output();
    return zantiro_main(argc, argv);
}
