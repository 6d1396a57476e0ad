#include "screen/window_origin.h"

WindowOriginState TheWindowOrigin;
