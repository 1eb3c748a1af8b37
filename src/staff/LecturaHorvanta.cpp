/*
 * Loads the exported teacher, solution and subject tables into memory, one entry per scanned row
 * and in scan order. LeeHorvanta takes the names for the edition from FicherosDe, finds each file
 * through FicheroEnCarpeta whatever its case, and passes the fields through texto or entero.
 * TablasQueFaltan makes the same lookup without opening anything, so a caller can name the absent
 * tables first. Rows are not checked against one another here: a class may name a teacher that the
 * teacher table lacks.
 */
#include "staff/LecturaHorvanta.h"

#include <QDir>
#include <cmath>

#include "core/Text.h"
#include "dbf/DbfIo.h"
#include "dbf/Table.h"

namespace tav::staff {

namespace {

using dbf::OpenMode;
using dbf::Table;

QString texto(const dbf::Record& r, const QString& campo) {
  return core::trimRight(r.value(campo).toString());
}

// A day or an hour as a whole number: the fraction cut, 0 for what is no number an int holds.
int entero(const dbf::Record& r, const QString& campo) {
  // 3.9 gives 3 and -2.5 gives -2. The bound is tested before the cast because converting a double
  // that int cannot hold is undefined.
  const double v = std::trunc(r.value(campo).toDouble());
  return std::isfinite(v) && std::fabs(v) < 1e9 ? int(v) : 0;
}

}  // namespace

QString FicheroEnCarpeta(const QString& carpeta, const QString& nombre) {
  return dbf::io::findNoCase(QDir(carpeta).filePath(nombre));
}

FicherosHorvanta FicherosDe(EdicionHorvanta edicion) {
  if (edicion == EdicionHorvanta::Antigua)
    return {QStringLiteral("Prof.Dbf"), QStringLiteral("NomAsg.Dbf"), QStringLiteral("Soluc.Dbf"),
            QStringLiteral("ABREV")};
  return {QStringLiteral("Proft.Dbf"), QStringLiteral("AsigNomt.Dbf"), QStringLiteral("Soluc.Dbf"),
          QStringLiteral("COD")};
}

QStringList TablasQueFaltan(const QString& carpeta, EdicionHorvanta edicion) {
  const FicherosHorvanta f = FicherosDe(edicion);
  QStringList out;
  if (FicheroEnCarpeta(carpeta, f.Asignaturas).isEmpty())
    out << QStringLiteral("Nombres de asignaturas ");
  if (FicheroEnCarpeta(carpeta, f.Profesores).isEmpty()) out << QStringLiteral("Profesores ");
  if (FicheroEnCarpeta(carpeta, f.Soluciones).isEmpty()) out << QStringLiteral("Soluciones ");
  return out;
}

DatosHorvanta LeeHorvanta(const QString& carpeta, EdicionHorvanta edicion) {
  const FicherosHorvanta f = FicherosDe(edicion);
  DatosHorvanta d;
  auto abre = [&](const QString& nombre) {
    const QString ruta = FicheroEnCarpeta(carpeta, nombre);
    // With no match the plain path is opened all the same, so the failure comes from the engine
    // and concerns the expected name.
    return Table::open(ruta.isEmpty() ? QDir(carpeta).filePath(nombre) : ruta,
                       {OpenMode::ReadOnly});
  };
  {
    auto t = abre(f.Profesores);
    t->scan([&](std::uint32_t recno, const char* raw) {
      const dbf::Record r = t->recordFromRaw(recno, raw);
      d.Profesores.push_back(
          {texto(r, QStringLiteral("ABREV")), texto(r, QStringLiteral("NOMBRE"))});
      return true;
    });
  }
  {
    auto t = abre(f.Soluciones);
    t->scan([&](std::uint32_t recno, const char* raw) {
      const dbf::Record r = t->recordFromRaw(recno, raw);
      ClaseHorvanta c;
      c.PROF = texto(r, QStringLiteral("PROF"));
      c.DIA = entero(r, QStringLiteral("DIA"));
      c.HORA = entero(r, QStringLiteral("HORA"));
      // Keeps its fraction, unlike DIA and HORA, which entero cuts.
      c.SESIONES = r.value(QStringLiteral("SESIONES")).toDouble();
      c.ASIG = texto(r, QStringLiteral("ASIG"));
      c.TURNO = texto(r, QStringLiteral("TURNO"));
      c.NIVEL = texto(r, QStringLiteral("NIVEL"));
      c.CURSO = texto(r, QStringLiteral("CURSO"));
      c.GRUPO = texto(r, QStringLiteral("GRUPO"));
      c.AULA = texto(r, QStringLiteral("AULA"));
      d.Clases << c;
      return true;
    });
  }
  // The only optional table: without it Asignaturas stays empty and the read still succeeds.
  if (!FicheroEnCarpeta(carpeta, f.Asignaturas).isEmpty()) {
    auto t = abre(f.Asignaturas);
    t->scan([&](std::uint32_t recno, const char* raw) {
      d.Asignaturas << texto(t->recordFromRaw(recno, raw), f.CampoAsignatura);
      return true;
    });
  }
  return d;
}

}  // namespace tav::staff
