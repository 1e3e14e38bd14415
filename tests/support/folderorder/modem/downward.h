// Not built: includes that keep the order, which the check must let pass.
#pragma once
#include "codes/baudot.h"
#include "system/readtoend.h"
#include <vector>
