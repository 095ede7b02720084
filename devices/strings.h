// Texts of the language resource library by numeric id.
#pragma once

#include <ce/types.h>

// Loads string ID into BUFFER (SIZE characters, always terminated); returns its length, 0 when
// the id has no text (ERROR_RESOURCE_NAME_NOT_FOUND-like: ERROR_NOT_FOUND) or there is no room.
CEAPI int LXLoadString(UINT id, LPWSTR buffer, int size);
