/*
 * Keeps one process-wide list of handlers behind a mutex: a scope's constructor appends its
 * handler under a fresh id, its destructor erases that entry, and a lookup asks a copy of the
 * list, newest first, until a handler returns a valid value.
 */
#include "Variables.h"

#include <QMutex>
#include <QMutexLocker>
#include <utility>
#include <vector>

namespace tav::report {

namespace {

struct Installed {
  int id;
  VariableHandler handler;
};

QMutex& mutex() {
  static QMutex m;
  return m;
}

std::vector<Installed>& handlers() {
  static std::vector<Installed> list;
  return list;
}

}  // namespace

VariableScope::VariableScope(VariableHandler handler) {
  static int nextId = 0;
  QMutexLocker lock(&mutex());
  id_ = ++nextId;
  handlers().push_back({id_, std::move(handler)});
}

VariableScope::~VariableScope() {
  QMutexLocker lock(&mutex());
  auto& list = handlers();
  // Scopes may end in any order, so the entry is found by its id, not taken from the end.
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->id == id_) {
      list.erase(it);
      break;
    }
}

QVariant namedVariable(const QString& name) {
  std::vector<VariableHandler> copy;
  {
    QMutexLocker lock(&mutex());
    for (auto it = handlers().rbegin(); it != handlers().rend(); ++it) copy.push_back(it->handler);
  }
  // Called outside the lock, so a handler may itself install or ask.
  for (const VariableHandler& h : copy) {
    QVariant v = h(name);
    if (v.isValid()) return v;
  }
  return {};
}

}  // namespace tav::report
