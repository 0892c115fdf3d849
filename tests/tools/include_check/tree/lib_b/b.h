#pragma once
#include "lib_a/a.h"
