/*
 * Checks Spanish account codes and IBANs and works out their control digits. ErrorCuenta is the
 * central test: it checks the form of the four parts and then compares the control digits with
 * those of DigitosControl. IbanDeCuenta and ErrorIban both split a code into parts and rely on
 * that test, adding the modulo 97 arithmetic. Nothing is stored between calls.
 */
#include "services/CuentasBancarias.h"

namespace tav::services {

namespace {

bool SoloDigitos(const QString& s, int longitud) {
  if (s.size() != longitud) return false;
  for (QChar c : s)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// One control digit over ten digits.
QChar Digito(const QString& diez) {
  // Needs exactly ten digits, which DigitosControl makes sure of. For "0021000418" the sum is 95,
  // 95 % 11 is 7 and the digit is 4.
  static const int pesos[10] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
  int suma = 0;
  for (int i = 0; i < 10; ++i) suma += (diez[i].unicode() - u'0') * pesos[i];
  int d = 11 - suma % 11;
  if (d == 11) d = 0;
  if (d == 10) d = 1;
  return QChar(u'0' + d);
}

// The remainder modulo 97 of the number the IBAN rule makes of a text: digits as they are,
// letters A..Z as 10..35.
int Modulo97(const QString& s) {
  int resto = 0;
  for (QChar c : s) {
    const int v = c.isDigit() ? c.unicode() - u'0' : c.unicode() - u'A' + 10;
    // A letter adds two digits, hence the factor 100. Reducing at each step keeps the value small,
    // so a number of any length fits an int. The text may hold only digits and capitals.
    resto = (v >= 10 ? resto * 100 : resto * 10) + v;
    resto %= 97;
  }
  return resto;
}

}  // namespace

bool CuentaBancaria::Vacia() const { return Codigo().isEmpty(); }

QString CuentaBancaria::Codigo() const {
  return Entidad.trimmed() + Oficina.trimmed() + Control.trimmed() + Cuenta.trimmed();
}

QString CuentaBancaria::TextoConGuiones() const {
  return Entidad.trimmed() + u'-' + Oficina.trimmed() + u'-' + Control.trimmed() + u'-' +
         Cuenta.trimmed();
}

QString DigitosControl(const QString& entidad, const QString& oficina, const QString& cuenta) {
  if (!SoloDigitos(entidad, 4) || !SoloDigitos(oficina, 4) || !SoloDigitos(cuenta, 10))
    return {};
  return QString(Digito(QStringLiteral("00") + entidad + oficina)) + Digito(cuenta);
}

QString ErrorCuenta(const CuentaBancaria& c) {
  struct Parte {
    QString valor;
    int longitud;
    const char* nombre;
  };
  const Parte partes[] = {{c.Entidad.trimmed(), 4, "La entidad"},
                          {c.Oficina.trimmed(), 4, "La oficina"},
                          {c.Control.trimmed(), 2, "El dígito de control"},
                          {c.Cuenta.trimmed(), 10, "El número de cuenta"}};
  // The typed value is filled in last, so a "%1" inside it is not taken for a placeholder.
  for (const Parte& p : partes)
    if (!SoloDigitos(p.valor, p.longitud))
      return QString::fromUtf8("%1 de la cuenta bancaria debe tener %2 cifras (se ha escrito \"%3\").")
          .arg(QString::fromUtf8(p.nombre))
          .arg(p.longitud)
          .arg(p.valor);
  const QString dc = DigitosControl(partes[0].valor, partes[1].valor, partes[3].valor);
  if (dc != partes[2].valor)
    return QString::fromUtf8(
               "Los dígitos de control de la cuenta bancaria no son correctos: con esa entidad, "
               "oficina y número de cuenta deben ser %1. Compruebe la cuenta.")
        .arg(dc);
  return {};
}

QString IbanDeCuenta(const QString& codigo20) {
  const CuentaBancaria c{codigo20.mid(0, 4), codigo20.mid(4, 4), codigo20.mid(8, 2),
                         codigo20.mid(10)};
  if (codigo20.size() != 20 || !ErrorCuenta(c).isEmpty()) return {};
  // For 21000418450200051332 the remainder is 7, so the check digits are 98 - 7 = 91; a result
  // below 10 gets a leading zero.
  const int control = 98 - Modulo97(codigo20 + QStringLiteral("ES00"));
  return QStringLiteral("ES%1").arg(control, 2, 10, QLatin1Char('0')) + codigo20;
}

QString ErrorIban(const QString& texto) {
  QString iban = texto;
  iban.remove(u' ');
  iban = iban.toUpper();
  if (!iban.startsWith(QStringLiteral("ES")))
    return QString::fromUtf8("El IBAN de una cuenta española empieza por ES.");
  if (iban.size() != 24 || !SoloDigitos(iban.mid(2), 22))
    return QString::fromUtf8("El IBAN debe tener ES seguido de 22 cifras.");
  // Moving the first four characters to the end must leave remainder 1: in the example above, 7 +
  // 91 = 98. The form was checked first because Modulo97 does not check its input.
  if (Modulo97(iban.mid(4) + iban.left(4)) != 1)
    return QString::fromUtf8("Los dígitos de control del IBAN no son correctos. Compruebe el IBAN.");
  const CuentaBancaria c{iban.mid(4, 4), iban.mid(8, 4), iban.mid(12, 2), iban.mid(14)};
  // A right IBAN remainder does not prove the two control digits inside the account, so these are
  // tested too.
  return ErrorCuenta(c);
}

}  // namespace tav::services
