// The whole run of the program, from the command line to the summary.
#pragma once

// Returns the exit status: 0 normal end, 1 failure, 2 invalid command line.
int zantiro_main(int argc, char** argv);
