// Whether the controlling terminal may be used, for every host.
#include "host/terminal.h"

namespace host {

namespace {

bool enabled = true;

}  // namespace

void set_terminal_enabled(bool on)
{
    enabled = on;
}

bool terminal_enabled()
{
    return enabled;
}

}  // namespace host
