#pragma once
// Named variables: values a report's expressions can ask for by name beyond the fields of its
// datasets. Whoever has something to offer every report while it exists (a window whose reports
// show the school year, say) installs a handler for its lifetime; a name that no dataset field
// answers is then asked of the handlers, the most recent first.
//
//   VariableScope scope([](const QString& name) -> QVariant {
//     return name.compare("CURSO", Qt::CaseInsensitive) == 0 ? QVariant("2004/2005") : QVariant();
//   });
#include <QString>
#include <QVariant>
#include <functional>

namespace tav::report {

// The value of the name, or an invalid QVariant when the handler does not know it.
using VariableHandler = std::function<QVariant(const QString& name)>;

class VariableScope {
 public:
  explicit VariableScope(VariableHandler handler);
  ~VariableScope();
  VariableScope(const VariableScope&) = delete;
  VariableScope& operator=(const VariableScope&) = delete;

 private:
  int id_;
};

// The first answer of the installed handlers (newest first); invalid when none answers. Safe to
// call from the thread a long report is laid out in.
QVariant namedVariable(const QString& name);

}  // namespace tav::report
