// The kernel API of the device: what COREDLL offers besides GWES.
#pragma once

#include <ce/types.h>
#include <ce/errors.h>
#include <ce/sync.h>
#include <ce/registry.h>
#include <ce/heap.h>
#include <ce/files.h>
#include <ce/mapping.h>
#include <ce/modules.h>
#include <ce/process.h>
#include <ce/system.h>
#include <ce/wstring.h>
#include <ce/sip.h>
#include <ce/resources.h>
