// Facet of the simulated host; see host.h.
#pragma once

#include "hostsim/host.h"

namespace hostsim {

class Values {
 public:
  explicit Values(Host& host) : host_(host) {}

 private:
  Host& host_;
};

}  // namespace hostsim
