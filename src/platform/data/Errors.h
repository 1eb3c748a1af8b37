#pragma once
// The error every broken rule of the dataset layer raises: a required field left empty, a number
// out of range, a value that does not fit its mask, a field handler refusing a value, an
// operation the dataset's state does not allow. The message is Spanish and shown as it stands.
// Engine failures (key violation, locked record, read-only table) reach the caller as the engine's
// own tav::dbf::DbfError, which carries its Spanish text too.
#include "core/UserError.h"

namespace tav::data {

class ValidationError : public core::UserError {
 public:
  using UserError::UserError;
};

}  // namespace tav::data
