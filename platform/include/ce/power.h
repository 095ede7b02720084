// The power manager's device interfaces: a driver is known to the power manager by the name it is
// advertised under within a device class. Systems before 4.0 have no power manager and lack the
// function; look it up with GetProcAddress on "coredll.dll" where that matters.
#pragma once

#include <ce/sip.h> // GUID
#include <ce/types.h>

// Adds (ADD true) or withdraws (ADD false) the interface NAME of the device class CLASS_GUID.
// Names are compared exactly, case included. FALSE with ERROR_INVALID_PARAMETER for a missing
// class or an empty name, and with ERROR_FILE_NOT_FOUND for withdrawing a name not advertised.
CEAPI BOOL AdvertiseInterface(const GUID* class_guid, LPCWSTR name, BOOL add);
