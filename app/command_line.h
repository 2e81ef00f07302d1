// The command line: sweep step, thick points, keyboard mode, options.
#pragma once

// --construcao: the construction is shown while each conic is traced.
extern bool show_construction;
// --eixos: the axes, a tick at every unit, shown under the curves.
extern bool show_axes;
// --projetor: the light palette, the curves drawn thick.
extern bool projector;
// Three or more positional arguments were given: the points are typed.
extern bool keyboard_requested;

// Sets angle_step, thick_pixels, show_construction, show_axes, projector
// and keyboard_requested
// from the arguments. An argument beginning with "--" is an option wherever
// it stands; the others are positional, in their order. Returns -1 when the
// run goes on, or the exit status to end with (help, version, an unknown
// option, an invalid step).
int read_command_line(int argc, char** argv);

// --construcao: every pass shows its construction while it is traced.
extern bool show_construction;
