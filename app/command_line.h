// The command line: sweep step, thick points, keyboard mode.
#pragma once

// Sets angle_step and thick_pixels from the arguments. Returns -1 when the
// run goes on, or the exit status to end with (help, invalid step).
int read_command_line(int argc, char** argv);

// --construcao: every pass shows its construction while it is traced.
extern bool show_construction;

// Takes the options (arguments beginning with --) that run with the others
// out of argv, keeping the order of the rest: the new argc.
int take_run_options(int argc, char** argv);
