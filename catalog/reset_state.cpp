/*
 * Overwrites the object behind Loader() in place with a value-initialized LoaderState.
 */
#include "catalog/reset_state.h"

#include "catalog/levels.h"

namespace orblex {

void ResetCatalogState() {
    Loader() = LoaderState{};
}

}  // namespace orblex
