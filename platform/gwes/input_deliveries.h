// The input host's side of the delivery log.
#pragma once

#include <cehost/input.h>

namespace cehost {

// Appends DELIVERY to the log and reports it on the device's log.
void record_delivery(const Delivery& delivery);

} // namespace cehost
