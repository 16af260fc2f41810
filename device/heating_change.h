#pragma once

#include <optional>

#include "acquisition/sensor_conversions.h"
#include "device/heating_orders.h"

namespace vesk {

// A change of the heating setup as a face asks for it (an INDI client, `vesk-cli heating
// set`, the web page): REQ_SET_CONFIG writes the whole setup, so what is not given keeps the
// value the board holds. The values are taken as they come; each face checks its ranges first.
struct HeatingChange {
  std::optional<double> celsius;   // temperature threshold
  std::optional<double> percent;   // humidity threshold, %RH
  std::optional<long long> power;  // maximum heater power, %
  std::optional<bool> automatic;
};

// The whole setup to send: the change over the setup held.
HeatingSetup MergeHeatingSetup(const HeatingSetup& held, const HeatingChange& change,
                               const HumidityConstants& humidity);

}  // namespace vesk
