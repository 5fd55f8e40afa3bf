#pragma once
// Elementary functions for everything that affects play. The C library's
// sinf, cosf, powf, sin, cos and atan pick an implementation by the CPU they
// run on (with or without fused multiply-add), and those differ in the last
// bit for some arguments, so two peers running the same binary could part
// ways. These are plain double arithmetic, the same bits on every machine,
// rounded to the precision the caller works in. Drawing keeps using <cmath>.

// sin and cos of a float angle in radians.
float portableSin(float x);
float portableCos(float x);
// atan of a float, in (-pi/2, pi/2).
float portableAtan(float x);
// atan2 in double precision: the angle of (x, y) in [-pi, pi], with the C
// library's results for zeros of either sign.
double portableAtan2(double y, double x);
// acos in double precision, in [0, pi]; NaN outside [-1, 1], as the C
// library's (callers whose argument may stray clamp it first).
double portableAcos(double x);
// base to a whole power by repeated multiplication.
double portablePowInt(double base, int exponent);
