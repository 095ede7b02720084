// The device catalogue: the factory that makes a device object from its type id, the enumeration
// of the devices present, and the client exports over them.
#pragma once

#include "devices/device_types.h"

class CLXVideoDriver;

// A new device object for one of the ten listed ids, owned by the caller and destroyed through
// its virtual destructor; null with ERROR_INVALID_PARAMETER for any other id (7000 included), or
// with ERROR_NOT_ENOUGH_MEMORY.
CLXVideoDriver* CreateDisplayDevice(LXDeviceType type);

// Creates every listed device in catalogue order and keeps those present, the internal display
// first, in a LocalAlloc array of object pointers; returns how many. The array and the objects
// belong to the caller. An array that cannot be allocated gives 0 with every object destroyed
// and *DEVICES untouched.
DWORD EnumerateDisplayDevices(CLXVideoDriver*** devices);

// Hands every present device's sample configurations to EACH with CONTEXT, in catalogue order,
// so that the store can keep them without knowing the device objects.
using LXSampleVisitor = void (*)(LPCWSTR name, const LXConfiguration& record, void* context);
void LXVisitSampleConfigurations(LXSampleVisitor each, void* context);

// A zero-filled LocalAlloc array with the name and id of every present device, in catalogue
// order; its count. 0 (and *LIST untouched) without LIST or memory.
CEAPI DWORD LXGetInstalledDisplayDevices(LXDeviceInfo** list);
// The device's output types as a LocalAlloc array; its count. 0 for an id outside the catalogue.
CEAPI DWORD LXGetAllDisplayOutputTypes(LXDeviceType type, LXOutputTypeInfo** list);
