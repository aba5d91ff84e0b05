// Vector maths on three Numbers.
#include <cmath>

#include "mesh/commands.h"
#include "mesh/scene.h"

Number VECTORLENGTH(Number x, Number y, Number z) {
  return std::hypot(x, y, z);  // no overflow for large parts
}

Number VECTORDOT(Number x1, Number y1, Number z1, Number x2, Number y2, Number z2) {
  return scene::dot({x1, y1, z1}, {x2, y2, z2});
}

void VECTORCROSS(Number x1, Number y1, Number z1, Number x2, Number y2, Number z2, Number& x,
                 Number& y, Number& z) {
  const scene::Vec3 c = scene::cross({x1, y1, z1}, {x2, y2, z2});
  x = c[0];
  y = c[1];
  z = c[2];
}

Number VECTORNORMALISE(Number& x, Number& y, Number& z) {
  const Number l = std::hypot(x, y, z);
  // The zero vector has no direction: it stays as it is, and the answer 0 says so.
  if (!(l > 0) || !std::isfinite(l)) return 0.0;
  x /= l;
  y /= l;
  z /= l;
  return l;
}
