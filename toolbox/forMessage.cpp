#include "toolbox/forMessage.h"
