#include "datafiles/Common.h"
