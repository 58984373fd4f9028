#include "engine/forcedmate/ffm_level_driver.h"
