// The page's program: as main.cpp, ending through exit so that the page
// learns the status (a main that waited returns to nobody under Asyncify).
#include <cstdlib>

#include "app/run.h"
#include "host/standard_streams.h"

int main(int argc, char** argv)
{
    host::open_missing_standard_streams();
    host::watch_standard_output();
    std::exit(zantiro_main(argc, argv));
}
