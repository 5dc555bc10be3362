/*
 * Creates the application state on first use and returns that same instance afterwards.
 */
#include "core/appstate.h"

AppState& AppState::shared() {
    static AppState state;
    return state;
}
