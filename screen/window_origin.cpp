/*
 * Holds the single window origin state that WindowOrigin() hands out.
 */
#include "screen/window_origin.h"

namespace orblex {

WindowOriginState TheWindowOrigin;

}  // namespace orblex
