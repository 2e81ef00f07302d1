#include "app/run.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv)
{
    // Before anything is opened: a closed standard descriptor would be taken
    // by the report file.
    platform::open_missing_standard_streams();
    return zantiro_main(argc, argv);
}
