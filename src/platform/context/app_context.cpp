/*
 * Hands out the context in use: the one a live AppContextScope set, else a static one made on
 * first call.
 */
#include "platform/context/app_context.h"

namespace belgeon {

namespace {
AppContext*& contextInUse() {
    static AppContext* context = nullptr;
    return context;
}
}  // namespace

AppContext& appContext() {
    static AppContext own;
    AppContext* context = contextInUse();
    return context ? *context : own;
}

// Each scope restores its predecessor when it ends, so scopes must end in reverse order.
AppContextScope::AppContextScope(AppContext& context) : previous_(contextInUse()) { contextInUse() = &context; }

AppContextScope::~AppContextScope() { contextInUse() = previous_; }

}  // namespace belgeon
