// What nearly every test file parses, compiled once for all the test programs (TAV_PCH): the
// libraries' headers and GoogleTest. Tests still include what they use.
#pragma once
#ifdef __cplusplus
#include "../../cmake/Precompiled.h"

#include <gtest/gtest.h>
#endif
