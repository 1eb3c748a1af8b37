#pragma once
// Spanish bank accounts: the 20-digit account code (entity, office, two control digits, account
// number) and the IBAN built on it. The control digits are checked as the Spanish banks define
// them, so that a slip of one digit is caught while the payer is typed, not when the bank returns
// the direct debit.
#include <QString>

namespace tav::services {

// The parts of an account as a payer stores them.
struct CuentaBancaria {
  QString Entidad, Oficina, Control, Cuenta;

  bool Vacia() const;      // all four parts blank
  QString Codigo() const;  // the four parts joined, each without surrounding blanks
  // "2100-0418-45-0200051332", as an account is shown.
  QString TextoConGuiones() const;
};

// The two control digits of an account: the first over "00" + entity + office, the second over
// the account number, each with the weights 1, 2, 4, 8, 5, 10, 9, 7, 3, 6 modulo 11 (11 gives 0,
// 10 gives 1). Empty when a part is not all digits of its length.
QString DigitosControl(const QString& entidad, const QString& oficina, const QString& cuenta);

// What is wrong with the account, in Spanish, or empty when it is sound: each part must be all
// digits of its length (4, 4, 2 and 10) and the control digits must be the right ones.
QString ErrorCuenta(const CuentaBancaria& c);

// The IBAN of a sound 20-digit account code ("ES" + two check digits + the code), else empty.
QString IbanDeCuenta(const QString& codigo20);
// What is wrong with a Spanish IBAN (blanks allowed between groups), in Spanish, or empty.
QString ErrorIban(const QString& iban);

}  // namespace tav::services
