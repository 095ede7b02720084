// The devices' sample configurations, stored as named configurations.
#pragma once

#include <ce/types.h>

// Saves every present device's samples by name; with OVERWRITE 0 a name already stored is kept.
// Always 1.
CEAPI BOOL LXCreateSampleConfigurations(BOOL overwrite);
// The first load after installation: "CreateSamples" asks for the samples once.
void LXCreateSamplesAfterInstallation();
