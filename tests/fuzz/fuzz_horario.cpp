// Fuzzes the reader of the tables the outside timetable program leaves with its "Exportar": the
// first byte of the input chooses the table (teachers, subjects, solution), the rest is its
// .DBF; the other two are sound tables made once, so that the reader goes on past the fuzzed one.
// Whatever it holds, the reader returns rows or reports the engine's error.
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>

#include "dbf/DbfIo.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"
#include "staff/LecturaHorvanta.h"

namespace {

using tav::dbf::FieldDef;
using tav::staff::EdicionHorvanta;

// The three tables of the newer edition with a row each, as the program writes them.
void tablasSanas(const QString& carpeta) {
  const tav::staff::FicherosHorvanta f = tav::staff::FicherosDe(EdicionHorvanta::Nueva);
  struct Tabla {
    QString nombre;
    QVector<FieldDef> campos;
    QVariantList fila;
  } tablas[] = {
      {f.Profesores, {FieldDef::C("ABREV", 4), FieldDef::C("NOMBRE", 40)}, {"ANA", "Ana Gil"}},
      {f.Asignaturas, {FieldDef::C("COD", 4), FieldDef::C("NOMBRE", 40)}, {"MAT", "Matemáticas"}},
      {f.Soluciones,
       {FieldDef::C("PROF", 4), FieldDef::N("DIA", 2), FieldDef::N("HORA", 2),
        FieldDef{"SESIONES", tav::dbf::FieldType::Float, 6, 2}, FieldDef::C("ASIG", 4),
        FieldDef::C("TURNO", 1), FieldDef::C("NIVEL", 5), FieldDef::C("CURSO", 3),
        FieldDef::C("GRUPO", 2), FieldDef::C("AULA", 4)},
       {"ANA", 1, 2, 1.5, "MAT", "D", "ESO", "1", "A", "A1"}},
  };
  for (const Tabla& t : tablas) {
    tav::dbf::TableDef def;
    def.fields = t.campos;
    const QString ruta = QDir(carpeta).filePath(t.nombre);
    tav::dbf::Table::create(ruta, def);
    auto tabla = tav::dbf::Table::open(ruta, {tav::dbf::OpenMode::Exclusive});
    tav::dbf::Record r = tabla->blank();
    for (int i = 0; i < t.fila.size(); ++i) r.setValue(i, t.fila[i]);
    tabla->append(r);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader finds and opens its tables through the engine, so they can live in a folder the
  // engine keeps in memory. One folder per fuzzed table, the other two sound there.
  static QTemporaryDir dir;
  static const QStringList carpetas = [] {
    tav::dbf::io::memory::mount(dir.path());
    QStringList c;
    for (int i = 0; i < 3; ++i) {
      c << dir.filePath(QString::number(i));
      tablasSanas(c.last());
    }
    return c;
  }();
  if (size < 1) return 0;
  const int cual = data[0] % 3;
  const tav::staff::FicherosHorvanta f = tav::staff::FicherosDe(EdicionHorvanta::Nueva);
  const QString nombre = QStringList{f.Profesores, f.Asignaturas, f.Soluciones}[cual];
  tav::dbf::io::memory::put(
      QDir(carpetas[cual]).filePath(nombre),
      QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
  try {
    const tav::staff::DatosHorvanta d =
        tav::staff::LeeHorvanta(carpetas[cual], EdicionHorvanta::Nueva);
    (void)d;
  } catch (const tav::dbf::DbfError&) {
  }
  return 0;
}
