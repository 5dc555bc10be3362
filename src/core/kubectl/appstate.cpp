/*
 * Holds the process's single state object, made on first use.
 */
#include "core/kubectl/appstate.h"

AppState& AppState::shared() {
    static AppState state;
    return state;
}
