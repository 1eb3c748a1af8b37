// Fuzzes the reading of a pending-work record (common/LecturaTrabajo.h): whatever a planted file
// holds, a record that is accepted names nothing outside the folder its arguments are used in,
// reads the same when written again, and its plain names stay directly in their folder.
#include <QDir>
#include <cstdint>

#include "common/LecturaTrabajo.h"

namespace {

const QString kCarpeta = QStringLiteral("/instalacion/c/TAVDATOS/C2025");

// Where an argument leads when a routine takes it below the year's folder, as QDir does.
bool dentro(const QString& argumento) {
  const QString ruta =
      QDir::cleanPath(kCarpeta + u'/' + QString(argumento).replace(u'\\', u'/'));
  return ruta == kCarpeta || ruta.startsWith(kCarpeta + u'/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray contenido(reinterpret_cast<const char*>(data), qsizetype(size));
  using namespace tav::common;
  for (const QString& linea : QString::fromUtf8(contenido).split(u'\n'))
    if (NombreSimple(linea) && QDir::cleanPath(kCarpeta + u'/' + linea).section(u'/', 0, -2) != kCarpeta)
      __builtin_trap();
  QString motivo;
  const std::optional<RegistroTrabajo> r = LeeRegistroTrabajo(contenido, &motivo);
  if (!r) {
    if (motivo.isEmpty()) __builtin_trap();
    return 0;
  }
  if (!motivo.isEmpty() || r->Tipo.isEmpty()) __builtin_trap();
  QString texto = r->Tipo + u'\n';
  for (const QString& a : r->Argumentos) {
    if (SaleDeCarpeta(a) || !dentro(a)) __builtin_trap();
    texto += a + u'\n';
  }
  const std::optional<RegistroTrabajo> otra = LeeRegistroTrabajo(texto.toUtf8());
  if (!otra || otra->Tipo != r->Tipo || otra->Argumentos != r->Argumentos) __builtin_trap();
  return 0;
}
