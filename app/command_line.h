// The command line: sweep step, thick points, keyboard mode.
#pragma once

// Sets angle_step and thick_pixels from the arguments. Returns -1 when the
// run goes on, or the exit status to end with (help, invalid step).
int read_command_line(int argc, char** argv);
