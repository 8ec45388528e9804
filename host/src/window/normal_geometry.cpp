/*
 * Holds back a reported size until settle decides whether it was a normal one.
 */
#include "window/normal_geometry.h"

namespace kivora {

void NormalGeometry::state_changed(bool normal) {
  normal_ = normal;
  if (!normal) pending_.reset();
}

void NormalGeometry::settle() {
  if (normal_ && pending_) rect_ = *pending_;
  pending_.reset();
}

}  // namespace kivora
