#include "app/run.h"
#include "host/standard_streams.h"

int main(int argc, char** argv)
{
    // Before anything is opened: a closed standard descriptor would be taken
    // by the report file.
    host::open_missing_standard_streams();
    return zantiro_main(argc, argv);
}
