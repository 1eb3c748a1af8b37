#include "pupils/ficha/Domicilio.h"

namespace tav::pupils {

PartesDomicilio LeerDomicilio(const std::function<QString(const char*)>& texto,
                              const CamposDomicilio& c) {
  return {texto(c[0]), texto(c[1]), texto(c[2]), texto(c[3]), texto(c[4]),
          texto(c[5]), texto(c[6]), texto(c[7]), texto(c[8])};
}

namespace {

// The street line and the estate line before they are fitted to the mailing address; the estate
// line, when it holds anything, starts with a blank.
LineasCorreo Lineas(const PartesDomicilio& d) {
  QString linea1 =
      d.TipoVia.isEmpty() ? d.Direccion : d.TipoVia + QStringLiteral(". ") + d.Direccion;
  auto anade = [](QString& linea, const QString& parte, const QString& antes, const QString& tras) {
    if (!parte.isEmpty()) linea += antes + parte + tras;
  };
  const QString blanco = QStringLiteral(" "), punto = QStringLiteral(".");
  anade(linea1, d.NumVia, blanco, punto);
  anade(linea1, d.Vivienda, blanco, punto);
  anade(linea1, d.NumViv, blanco, punto);
  anade(linea1, d.Piso, blanco, QString());  // the floor carries no full stop
  anade(linea1, d.Puerta, blanco, punto);
  QString linea2;
  anade(linea2, d.Urba, QStringLiteral(" Urb. "), punto);
  anade(linea2, d.Distrito, blanco, punto);
  return {linea1, linea2};
}

}  // namespace

LineasCorreo ComponerDomicilioCorreo(const PartesDomicilio& d) {
  const LineasCorreo l = Lineas(d);
  if (l.Linea1.size() + l.Linea2.size() >= 40) return l;
  return {l.Linea1 + QLatin1Char(' ') + l.Linea2, QString()};
}

QString DomicilioEnUnaLinea(const PartesDomicilio& d) {
  const LineasCorreo l = Lineas(d);
  return (l.Linea1 + l.Linea2).trimmed();
}

}  // namespace tav::pupils
