// Facet of the simulated host; see host.h.
#pragma once

#include "hostsim/host.h"

namespace hostsim {

class Controls {
 public:
  explicit Controls(Host& host) : host_(host) {}

 private:
  Host& host_;
};

}  // namespace hostsim
