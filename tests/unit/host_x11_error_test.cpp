// Which X errors end the run as a lost window: only a BadWindow or a
// BadDrawable about the program's own window.
#include <gtest/gtest.h>

#include <X11/X.h>

#include "host/sdl/x11_connection.h"

TEST(X11Error, OnlyErrorsAboutTheOwnWindowEndTheRun)
{
    const unsigned long own = 0x0400002;    // ids of this client: 0x04000000 + n
    const unsigned long other = 0x0a00005;  // a window of another client
    const struct {
        int code;
        unsigned long resource;
        unsigned long own_window;
        bool ends;
    } cases[] = {
        {BadWindow, own, own, true},
        {BadDrawable, own, own, true},
        {BadWindow, other, own, false},       // a drag source that has gone
        {BadDrawable, other, own, false},
        {BadWindow, own + 1, own, false},     // another resource of this client
        {BadMatch, own, own, false},
        {BadAccess, own, own, false},
        {BadWindow, 0, 0, false},             // no window yet
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::x_error_ends_window(c.code, c.resource, c.own_window), c.ends)
            << "code " << c.code << ", resource " << std::hex << c.resource;
}
