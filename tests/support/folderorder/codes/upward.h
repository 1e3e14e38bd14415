// Not built: the check FolderOrder.NamesAnIncludeThatRunsBackUp must name this include.
#pragma once
#include "codes/baudot.h"
#include "modem/modem.h"
