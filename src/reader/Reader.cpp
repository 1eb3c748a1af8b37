#include "reader/Reader.h"
