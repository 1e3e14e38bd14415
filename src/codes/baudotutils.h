#pragma once
// Character codes and text utilities in one include: the Baudot code with its encoder and
// decoder, the UTC clock texts, colour names and message markers.

#include "codes/asciitext.h"
#include "codes/baudot.h"
#include "codes/baudotdecoder.h"
#include "codes/baudotencoder.h"
#include "codes/clock.h"
#include "codes/clocktext.h"
#include "codes/colors.h"
#include "codes/datenames.h"
#include "codes/markers.h"
