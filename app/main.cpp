#include "app/run.h"

int main(int argc, char** argv)
{
    return zantiro_main(argc, argv);
}
