#include "ui/rxbuffer.h"
