// The interposer's one piece of state, and the DDI entries it writes into GWES's table.
#pragma once

#include "engine/exports.h"

namespace hlxddi {

// The driver object made at process attach; every forwarder hands it to HLXVideo first.
inline CLXVideoDriver* driver = nullptr;

// Writes the forwarders into GWES's table of TABLE_SIZE bytes; the printing entries stay as
// GWES passed them, and the entries beyond a smaller table are not touched.
void write_forwarders(DRVENABLEDATA* table, ULONG table_size);

} // namespace hlxddi
