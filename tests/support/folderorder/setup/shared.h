// Not built: Setup is a program of its own, so this include breaks the order too.
#pragma once
#include "logo.h"
#include "codes/baudot.h"
