#include "toolbox/MyInterface.h"
