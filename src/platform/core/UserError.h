#pragma once
// The one base of every error a user is meant to read: a broken rule, a locked record, a full
// disk. It carries the Spanish text as it is to be shown; what() holds the same text in UTF-8.
// The handler guard shows message() for these and a generic text for any other exception.
#include <QString>
#include <stdexcept>

namespace tav::core {

class UserError : public std::runtime_error {
 public:
  explicit UserError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  QString message() const { return message_; }

 private:
  QString message_;
};

}  // namespace tav::core
