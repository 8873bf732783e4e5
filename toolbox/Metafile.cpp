#include "toolbox/Metafile.h"
