/*
 * Routes a picker's chosen code to the screen that opened it: screens register targets keyed by
 * picker kind and caller word in one process-wide map, and handOver looks up the caller word
 * currently stored in the application context.
 */
#include "catalog/picker_handover.h"

#include "platform/context/app_context.h"

#include <QHash>

#include <map>

namespace belgeon {

namespace {

struct Entry {
    int token;
    PickerHandover::Target target;
};

std::map<std::pair<int, QString>, Entry>& registry() {
    static std::map<std::pair<int, QString>, Entry> r;
    return r;
}

int nextToken = 1;

}  // namespace

int PickerHandover::registerTarget(PickerKind kind, const QString& word, Target target) {
    // Each registration gets a fresh token, so unregistering an old token after the word was
    // registered again finds no entry and leaves the newer target in place.
    const int token = nextToken++;
    registry()[{int(kind), word}] = Entry{token, std::move(target)};
    return token;
}

void PickerHandover::unregisterTarget(int token) {
    auto& r = registry();
    // Tokens are not the map's keys, so removal scans the whole map.
    for (auto it = r.begin(); it != r.end(); ++it) {
        if (it->second.token == token) {
            r.erase(it);
            return;
        }
    }
}

bool PickerHandover::hasTarget(PickerKind kind, const QString& word) {
    return registry().count({int(kind), word}) > 0;
}

bool PickerHandover::handOver(PickerKind kind, const QString& code) {
    const AppContext& context = appContext();
    const QString& word = kind == PickerKind::Customer ? context.customerPickerCaller : context.productPickerCaller;
    auto it = registry().find({int(kind), word});
    if (it == registry().end() || !it->second.target) return false;
    // A copy: the target may close screens that unregister themselves.
    const Target target = it->second.target;
    target(code);
    return true;
}

}  // namespace belgeon
