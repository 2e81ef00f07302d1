// A wait of a number of milliseconds.
#pragma once

// Keeps the window responsive while it waits; a mouse press that begins and
// ends within the wait is not reported afterwards.
void delay(unsigned milliseconds);
