// The steps the bounds leave undecided, replayed in double-double
// arithmetic before the exact path: M, G, H and X each found as the very
// double the exact path stores, the extended format's roundings bounded
// (sweep_replay_decide.h), and X's pixel from it. It settles the steps
// whose X lies on a pixel edge up to rounding (a line pair on a pixel
// column, coincident points), where the side is decided by the last bits
// of G, H and X, at a fraction of the exact path's cost. A crossing the
// replay cannot certify is computed by intersect_lines itself, so only
// that crossing costs the exact path's price.
#pragma once

#include <cstdint>

#include "base/program_values.h"

// The fixed line of a crossing with the turning line (P1P3 for G, P3P5
// for H), its part of den and num found once: num = dx nx + dy ny and S =
// |dx| sx + |dy| sy for the turning line's extents dx = M.x - F.x, dy =
// M.y - F.y, the same real values as item 5's terms.
struct replay_line {
    double x1, y1, x3, y3;      // intersect_lines' a1 and b1
    double ah, al, bh, bl;      // the fixed line's extents in x and y
    double nxh, nxl, nyh, nyl;  // num's factors
    double eh, el;              // E = y3 - y1
    double sx, sy;              // S's
    bool doubles;               // the extents are doubles
    bool turning_first;         // the turning line is line a (H), else line b (G)
    // num64 is a zero for every turning line where dx f1 and dx f2 have at
    // most 64 bits (a pivot at x = 0 on the fixed line).
    bool zero_num;
    double f1, f2;
};

// Whether the replay follows the extended format's roundings where its
// radii leave a crossing uncertain (items 5c and 6b of
// sweep_replay_decide.h). That costs more than the x87 computing the
// crossing, and a third of what the software format costs, so it is on
// where the format is software (arm64, the page); the tests set it both
// ways.
extern bool replay_follows;

// Whether the replay's arguments hold for these points and pivot (the
// magnitudes its products and underflow allow).
bool replay_holds(const point_table& points, world_point F);

// Whether num64 of H = intersect_lines(F, M, P3, P5) is a zero at every
// step (item 5b of sweep_replay_decide.h for every dx = M.x: P3.x of at
// most 11 bits).
bool h_num_zero(const point_table& points, world_point F);

// The steps with the exact path's cosines and sines c[0..n), s[0..n):
// outcome[i] and the pixel where it plots. With settle, every step is
// decided, its uncertain crossings computed as the exact path does; else
// those steps stay step_undecided (for the tests). Returns the number of
// steps with a crossing so computed.
int replay_steps(const point_table& points, world_point F, const double* c, const double* s, int n, int8_t* outcome,
                  int16_t* column, int16_t* row, bool settle = true);

// The two stages in 128-bit vectors (n even) and in AVX2 vector doubles (n
// a multiple of 4), as replay_turnings and replay_points.
void replay_turnings_pair(const replay_line& g, const replay_line& h, world_point F, const double* c,
                          const double* s, int n, double* mx, double* my, double* gx, double* gy, double* gs,
                          double* hx, double* hy, double* hs, bool follow);
void replay_points_pair(const point_table& points, const double* gx, const double* gy, const double* gs,
                        const double* hx, const double* hy, const double* hs, int n, int8_t* outcome,
                        int16_t* column, int16_t* row, bool follow);
void replay_turnings_vector(const replay_line& g, const replay_line& h, world_point F, const double* c,
                            const double* s, int n, double* mx, double* my, double* gx, double* gy, double* gs,
                            double* hx, double* hy, double* hs, bool follow);
void replay_points_vector(const point_table& points, const double* gx, const double* gy, const double* gs,
                          const double* hx, const double* hy, const double* hs, int n, int8_t* outcome,
                          int16_t* column, int16_t* row, bool follow);

// G and H of the steps (c, s) [0, n) as replay_steps finds them before
// settling: state 1 with the point where certain, 2 where certainly none,
// 0 where not certain. For the tests.
void replay_turning_points(const point_table& points, world_point F, const double* c, const double* s, int n,
                           int8_t* g_state, world_point* G, int8_t* h_state, world_point* H);

// intersect_lines(a1, a2, b1, b2) replayed in scalar doubles: 1 with *out
// where certain, 2 where certainly none, 0 where not certain. For the tests.
int replay_intersection(world_point a1, world_point a2, world_point b1, world_point b2, world_point* out);

// screen_map(x, y) replayed for a certain x and y, or (y_radius > 0) for
// any y within y_radius of the given one, with follow its roundings
// followed: 1 with the pixel where certain, 2 where certainly dropped, 0
// where not certain. For the tests.
int replay_screen_map(double x, double y, double y_radius, bool follow, int16_t* px, int16_t* py);
