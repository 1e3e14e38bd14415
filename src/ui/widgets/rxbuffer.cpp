#include "ui/widgets/rxbuffer.h"
