#include "toolbox/MyStrings.h"
