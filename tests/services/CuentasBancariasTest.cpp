/*
 * Checks the validation of Spanish bank accounts, both as four separate parts and as an IBAN.
 * ErrorCuenta and ErrorIban return an empty text for a sound account and otherwise a message, of
 * which the tests look for a telling piece. IbanDeCuenta builds the IBAN from the 20 digits, and
 * returns an empty text if they are not a valid account.
 */
#include "services/CuentasBancarias.h"

#include <gtest/gtest.h>

using namespace tav::services;

namespace {

TEST(CuentasBancarias, DigitosDeControlDeLaCuenta) {
  struct Caso {
    const char *entidad, *oficina, *control, *cuenta;
    const char* error;  // a piece of the message, or empty when the account is sound
  };
  // The first control digit covers bank and office, the second the account number. For 0200051332
  // the weighted sum is 105, which leaves 6 when divided by 11, and 11 - 6 = 5. Parts of the wrong
  // length or with a letter are reported by name.
  const Caso casos[] = {
      {"2100", "0418", "45", "0200051332", ""},
      {"0182", "0001", "30", "0000000000", ""},  // a sum divisible by 11 gives 0
      {"0049", "1500", "01", "0000000002", ""},  // 10 gives 1
      {"2100", "0418", "54", "0200051332", "deben ser 45"},
      {"2100", "0418", "46", "0200051332", "deben ser 45"},
      {"2100", "0418", "45", "0200051333", "deben ser 4"},
      {"2100", "041", "45", "0200051332", "La oficina"},
      {"2100", "0418", "45", "020005133", "El número de cuenta"},
      {"21A0", "0418", "45", "0200051332", "La entidad"},
      {"2100", "0418", "4", "0200051332", "El dígito de control"},
      {"2100", "0418", "45", "", "El número de cuenta"},
  };
  for (const Caso& c : casos) {
    const CuentaBancaria cuenta{QString::fromUtf8(c.entidad), QString::fromUtf8(c.oficina),
                                QString::fromUtf8(c.control), QString::fromUtf8(c.cuenta)};
    const QString error = ErrorCuenta(cuenta);
    if (*c.error == 0) {
      EXPECT_TRUE(error.isEmpty()) << cuenta.TextoConGuiones().toStdString() << ": "
                                   << error.toStdString();
    } else {
      EXPECT_TRUE(error.contains(QString::fromUtf8(c.error)))
          << cuenta.TextoConGuiones().toStdString() << ": " << error.toStdString();
    }
  }
  EXPECT_EQ(CuentaBancaria({"2100", "0418", "45", "0200051332"}).TextoConGuiones(),
            QStringLiteral("2100-0418-45-0200051332"));
}

TEST(CuentasBancarias, Iban) {
  EXPECT_EQ(IbanDeCuenta(QStringLiteral("21000418450200051332")),
            QStringLiteral("ES9121000418450200051332"));
  EXPECT_EQ(IbanDeCuenta(QStringLiteral("21000418540200051332")), QString());  // wrong CCC
  EXPECT_EQ(IbanDeCuenta(QStringLiteral("2100041845020005133")), QString());   // 19 digits
  struct Caso {
    const char* iban;
    const char* error;
  };
  // Blanks and lower case are accepted. ES92 fails because its digits leave 2 instead of 1 when
  // divided by 97. The two "22 cifras" cases have 21 digits and a letter among the digits.
  const Caso casos[] = {
      {"ES91 2100 0418 4502 0005 1332", ""},
      {"es9121000418450200051332", ""},
      {"ES9221000418450200051332", "IBAN no son correctos"},
      {"ES912100041845020005133", "22 cifras"},
      {"ES91210004184502000513X2", "22 cifras"},
      {"FR9121000418450200051332", "empieza por ES"},
  };
  for (const Caso& c : casos) {
    const QString error = ErrorIban(QString::fromUtf8(c.iban));
    if (*c.error == 0) {
      EXPECT_TRUE(error.isEmpty()) << c.iban << ": " << error.toStdString();
    } else {
      EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << c.iban << ": "
                                                              << error.toStdString();
    }
  }
}

}  // namespace
