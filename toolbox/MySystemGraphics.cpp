#include "toolbox/MySystemGraphics.h"
