// The point held between its pick and its put-down: whether the button that
// holds it drags it, and its conic shown over the picture where the pointer
// is.
#pragma once

#include "base/exact_value.h"
#include "base/program_values.h"

// A pointer that goes farther than this many pixels (in x or in y) from
// where the point was taken makes a drag: a hand's click in place jitters
// less, and stays a click.
constexpr int16_t drag_slop = 2;

// Point k is in the hand from pixel (x, y), dragged while the left button
// (if down now) stays down. Its conic is shown at once, or once the pointer
// leaves (x, y) when show_at_once is false (it is drawn there already). A
// button held since the point was last put down, at drag_from, goes on with
// that drag: its travel counts from there.
void take_in_hand(int16_t k, int16_t x, int16_t y, bool show_at_once,
                  const pixel_point* drag_from = nullptr);
// No point in the hand; its conic is hidden.
void drop_hand();
// The point in the hand, 0 for none.
int16_t hand_point();
bool hand_dragging();

// Takes in the pointer's travel to (x, y) and a release of the dragging
// button, which the driver reports. True when the release ends a drag: the
// point goes down where the button came up, then in x, y. A release without
// travel was a click, after which the point waits for the next press.
bool drag_released(int16_t& x, int16_t& y);

// Shows the conic in the hand with the point at (x, y), at most once a
// refresh: the milliseconds until the next one is due when the pointer has
// moved since, -1 when nothing waits.
long long follow_hand(const point_table& points, int16_t x, int16_t y);

// The exact values of the points the hand's conic is fitted with (the
// point in the hand taken at its pixel); without them, the points' doubles.
void hand_exact_points(const exact_point_table* exact);

// The pause of ms after a press: presses made during it are dropped and
// keys stay queued, as in delay(), while the conic in the hand follows the
// pointer (its position kept in x, y). True when the dragging button came
// up meanwhile and ended the drag.
bool pause_in_hand(const point_table& points, unsigned ms, int16_t& x, int16_t& y);
