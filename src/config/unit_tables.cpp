// The unit-type and valid-unit tables and their loads from the settings file.
#include "config/unit_tables.h"

UnitTypeEntry unitTypeTable[kUnitTypeRoom];
WORD unitTypeCount = 0;
ValidUnitEntry validUnitTable[kValidUnitRoom];
WORD validUnitCount = 0;
