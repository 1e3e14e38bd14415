// Not built: compiled by the check CoreIncludePath.ReachesNoUiHeader with the core's
// include path only, where it must fail because the ui folder is out of reach.
#include "codes/baudot.h"
#include "ui/support/delay.h"
