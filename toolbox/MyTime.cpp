#include "toolbox/MyTime.h"
