#include "dbf/Errors.h"

namespace tav::dbf {

DbfError::DbfError(ErrorKind kind, const QString& message, const QString& table, const QString& detail)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message), table_(table), detail_(detail) {}

}  // namespace tav::dbf
